// Writes the JavaScript definition files:
//   data/xmlJavaScript-base.xml    reserved words and the ECMAScript built-ins, read from the
//                                  library declaration files of the npm package "typescript"
//   data/xmlJavaScript-webapi.xml  the browser's interfaces, from the Web IDL of the npm
//                                  package "@webref/idl" parsed with "webidl2"
// Run by hand, with the packages installed outside the tree:
//   npm install --prefix build/npm-gen @webref/idl webidl2 typescript@5
//   node scripts/gen-xmljavascript.mjs build/npm-gen data
// The declarations leave out what the engine still has (Date's getYear, toGMTString) and let
// no prototype inherit Object's members; the running node adds both to the built-ins it has.
// That step alone, on a file as it stands:
//   node scripts/gen-xmljavascript.mjs --engine data/xmlJavaScript-base.xml
// Descriptions are one-line texts made here, or empty.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

const engineOnly = process.argv[2] === '--engine';
const [npmDir = 'build/npm-gen', outDir = 'data'] = engineOnly ? [] : process.argv.slice(2);
const require = createRequire(path.resolve(npmDir, 'package.json'));
const ts = engineOnly ? null : require('typescript');
const webref = engineOnly ? null : require('@webref/idl');

const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');

// One class: name, extends, description, and members by name (one definition per name).
function newClass(name) {
    return { name, extends: '', description: '', attributes: new Map(), functions: new Map(),
             consts: new Map() };
}

function addFunction(cls, fn) {
    const old = cls.functions.get(fn.name);
    // Overloads collapse to the one with the most parameters.
    if (!old || fn.params.length > old.params.length) cls.functions.set(fn.name, fn);
}

function interfaceXml(tag, cls, extraAttrs = '') {
    const out = [];
    out.push(`<${tag} name="${esc(cls.name)}" extends="${esc(cls.extends)}"${extraAttrs}>`);
    if (cls.description) out.push(`<description>${esc(cls.description)}</description>`);
    const byName = (m) => [...m.values()].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    if (cls.consts.size) {
        out.push('<consts>');
        for (const c of byName(cls.consts))
            out.push(`<const name="${esc(c.name)}" type="${esc(c.type)}" value="${esc(c.value)}"/>`);
        out.push('</consts>');
    }
    if (cls.attributes.size) {
        out.push('<attributes>');
        for (const a of byName(cls.attributes))
            out.push(`<attribute name="${esc(a.name)}" type="${esc(a.type)}" readonly="${a.readonly}"/>`);
        out.push('</attributes>');
    }
    if (cls.functions.size) {
        out.push('<functions>');
        for (const f of byName(cls.functions)) {
            out.push(`<function name="${esc(f.name)}" returns="${esc(f.returns)}">`);
            if (f.params.length) {
                out.push('<params>' + f.params.map((p) =>
                    `<param name="${esc(p.name)}" type="${esc(p.type)}" optional="${p.optional}"/>`)
                    .join('') + '</params>');
            }
            out.push('</function>');
        }
        out.push('</functions>');
    }
    out.push(`</${tag}>`);
    return out.join('\n');
}

// No class may be its own base, directly or through others.
function breakCycles(classes) {
    for (const cls of classes.values()) {
        const seen = new Set([cls.name]);
        for (let c = cls; c && c.extends;) {
            if (seen.has(c.extends)) { c.extends = ''; break; }
            seen.add(c.extends);
            c = classes.get(c.extends);
        }
    }
}

function writeFile(name, parts, amend = (text) => text) {
    const file = path.join(outDir, name);
    fs.writeFileSync(file, amend(['<?xml version="1.0" encoding="utf-8"?>', '<javascript>', ...parts,
                                  '</javascript>', ''].join('\n')));
    console.error(`${file}: ${fs.statSync(file).size} bytes`);
}

// What the running engine gives each built-in the base file describes: every interface named
// after a global constructor gets Object as its base where its prototype chain reaches
// Object.prototype, and, by name only, each member of its prototypes (up to the first one an
// interface it inherits from in the file describes) that the file does not list.
function addEngineMembers(text) {
    const lines = text.split('\n');
    const blocks = new Map(); // name -> { start, end, extends, names }
    for (let i = 0; i < lines.length; ++i) {
        const m = /^<interface name="([^"]*)" extends="([^"]*)">$/.exec(lines[i]);
        if (!m) continue;
        const block = { start: i, end: i, extends: m[2], names: new Set() };
        for (; lines[block.end] !== '</interface>'; ++block.end) {
            const member = /^<(?:attribute|function|const) name="([^"]*)"/.exec(lines[block.end]);
            if (member) block.names.add(member[1].replace(/&quot;/g, '"').replace(/&lt;/g, '<')
                .replace(/&gt;/g, '>').replace(/&amp;/g, '&'));
        }
        blocks.set(m[1], block);
    }
    const prototypeOf = (name) => {
        const g = globalThis[name];
        const p = typeof g === 'function' ? g.prototype : null;
        return p && (typeof p === 'object' || typeof p === 'function') &&
            Object.prototype.hasOwnProperty.call(globalThis, name) ? p : null;
    };
    for (const [name, block] of blocks) {
        const proto = prototypeOf(name);
        if (!proto) continue;
        if (!block.extends && name !== 'Object' && Object.prototype.isPrototypeOf(proto))
            block.extends = 'Object';
        // What the file's ancestors describe, and the prototypes they stand for.
        const reached = new Set(block.names);
        const covered = new Set();
        for (let a = block.extends, depth = 0; a && blocks.has(a) && depth < 32; ++depth) {
            const ancestor = blocks.get(a);
            for (const n of ancestor.names) reached.add(n);
            if (prototypeOf(a)) covered.add(prototypeOf(a));
            a = ancestor.extends || (a !== 'Object' && blocks.has('Object') ? 'Object' : '');
        }
        block.added = [];
        for (let p = proto; p && !covered.has(p); p = Object.getPrototypeOf(p)) {
            for (const key of Object.getOwnPropertyNames(p)) {
                if (reached.has(key)) continue;
                reached.add(key);
                const d = Object.getOwnPropertyDescriptor(p, key);
                block.added.push({ name: key, fn: typeof d.value === 'function',
                                   readonly: !d.set && !d.writable });
            }
        }
    }
    // Rewrite each changed block: the new members join their lists in name order.
    const out = [];
    let last = 0;
    for (const [name, block] of [...blocks].sort((a, b) => a[1].start - b[1].start)) {
        out.push(...lines.slice(last, block.start));
        last = block.end + 1;
        out.push(`<interface name="${esc(name)}" extends="${esc(block.extends)}">`);
        const body = lines.slice(block.start + 1, block.end);
        if (!block.added?.length) {
            out.push(...body, '</interface>');
            continue;
        }
        // The block's lines by section; a function runs to its closing line.
        const sections = { description: [], consts: [], attributes: [], functions: [] };
        let section = 'description';
        for (let i = 0; i < body.length; ++i) {
            const tag = /^<\/?(consts|attributes|functions)>$/.exec(body[i]);
            if (tag) { section = tag[1]; continue; }
            if (section === 'functions') {
                const entry = [body[i]];
                while (body[i] !== '</function>') entry.push(body[++i]);
                sections.functions.push(entry);
            } else {
                sections[section].push([body[i]]);
            }
        }
        for (const m of block.added) {
            if (m.fn)
                sections.functions.push([`<function name="${esc(m.name)}" returns="">`, '</function>']);
            else
                sections.attributes.push([`<attribute name="${esc(m.name)}" type="" readonly="${m.readonly}"/>`]);
        }
        const nameOf = (entry) => /name="([^"]*)"/.exec(entry[0])[1];
        out.push(...sections.description.flat());
        for (const key of ['consts', 'attributes', 'functions']) {
            if (!sections[key].length) continue;
            if (key !== 'consts')
                sections[key].sort((a, b) => (nameOf(a) < nameOf(b) ? -1 : nameOf(a) > nameOf(b) ? 1 : 0));
            out.push(`<${key}>`, ...sections[key].flat(), `</${key}>`);
        }
        out.push('</interface>');
    }
    out.push(...lines.slice(last));
    return out.join('\n');
}

// ---- ECMAScript built-ins from the library declarations ----

function tsTypeName(node) {
    if (!node) return '';
    switch (node.kind) {
    case ts.SyntaxKind.StringKeyword: return 'String';
    case ts.SyntaxKind.NumberKeyword: return 'Number';
    case ts.SyntaxKind.BooleanKeyword: return 'Boolean';
    case ts.SyntaxKind.VoidKeyword: return 'void';
    case ts.SyntaxKind.BigIntKeyword: return 'BigInt';
    case ts.SyntaxKind.SymbolKeyword: return 'Symbol';
    case ts.SyntaxKind.ObjectKeyword: return 'Object';
    case ts.SyntaxKind.ArrayType: case ts.SyntaxKind.TupleType: return 'Array';
    case ts.SyntaxKind.FunctionType: return 'Function';
    case ts.SyntaxKind.TypeOperator: return tsTypeName(node.type);
    case ts.SyntaxKind.ParenthesizedType: return tsTypeName(node.type);
    case ts.SyntaxKind.TypeReference: return node.typeName.getText();
    case ts.SyntaxKind.UnionType: {
        const parts = [...new Set(node.types.map(tsTypeName).filter((t) => t && t !== 'undefined' && t !== 'null'))];
        return parts.length === 1 ? parts[0] : '';
    }
    default: return '';
    }
}

function tsName(node) {
    if (!node) return '';
    if (ts.isIdentifier(node) || ts.isStringLiteral(node)) return node.text;
    return ''; // computed names such as [Symbol.iterator] are not offered
}

function tsParams(params) {
    return params.map((p, i) => ({
        name: ts.isIdentifier(p.name) ? p.name.text : `arg${i}`,
        type: tsTypeName(p.type),
        optional: !!(p.questionToken || p.initializer || p.dotDotDotToken),
    }));
}

function tsMembers(cls, members) {
    for (const m of members) {
        const name = tsName(m.name);
        if (!name) continue;
        if (ts.isPropertySignature(m) || ts.isPropertyDeclaration(m)) {
            const readonly = !!m.modifiers?.some((x) => x.kind === ts.SyntaxKind.ReadonlyKeyword);
            const returns = m.type && ts.isFunctionTypeNode(m.type) ? m.type : null;
            if (returns) {
                addFunction(cls, { name, returns: tsTypeName(returns.type), params: tsParams(returns.parameters) });
            } else {
                cls.attributes.set(name, { name, type: tsTypeName(m.type), readonly });
            }
        } else if (ts.isMethodSignature(m) || ts.isMethodDeclaration(m)) {
            addFunction(cls, { name, returns: tsTypeName(m.type), params: tsParams(m.parameters) });
        }
    }
}

function ecmaScript() {
    const libDir = path.dirname(require.resolve('typescript/lib/lib.es5.d.ts'));
    const files = fs.readdirSync(libDir)
        .filter((f) => /^lib\.es(5|20\d\d)(\.[a-z]+)*\.d\.ts$/.test(f) && !/\.full\./.test(f))
        .sort();
    const classes = new Map();
    const window = newClass('Window');
    window.description = 'The global object of a web page.';
    const classOf = (name) => {
        if (!classes.has(name)) classes.set(name, newClass(name));
        return classes.get(name);
    };
    for (const f of files) {
        const src = ts.createSourceFile(f, fs.readFileSync(path.join(libDir, f), 'utf8'),
                                        ts.ScriptTarget.Latest, true);
        for (const st of src.statements) {
            if (ts.isInterfaceDeclaration(st)) {
                const cls = classOf(st.name.text);
                const ext = st.heritageClauses?.[0]?.types?.[0];
                if (ext && !cls.extends) cls.extends = ext.expression.getText();
                if (!cls.description) cls.description = `ECMAScript built-in ${st.name.text}.`;
                tsMembers(cls, st.members);
            } else if (ts.isVariableStatement(st)) {
                for (const d of st.declarationList.declarations) {
                    if (!ts.isIdentifier(d.name)) continue;
                    const readonly = !!(st.declarationList.flags & ts.NodeFlags.Const);
                    window.attributes.set(d.name.text, { name: d.name.text, type: tsTypeName(d.type), readonly });
                }
            } else if (ts.isFunctionDeclaration(st) && st.name) {
                addFunction(window, { name: st.name.text, returns: tsTypeName(st.type), params: tsParams(st.parameters) });
            } else if (ts.isModuleDeclaration(st) && ts.isIdentifier(st.name) && st.body && ts.isModuleBlock(st.body)) {
                // A namespace such as Intl: its variables and functions become one class.
                const cls = classOf(st.name.text);
                cls.description = `ECMAScript namespace ${st.name.text}.`;
                for (const inner of st.body.statements) {
                    if (ts.isVariableStatement(inner)) {
                        for (const d of inner.declarationList.declarations) {
                            if (ts.isIdentifier(d.name))
                                cls.attributes.set(d.name.text, { name: d.name.text, type: tsTypeName(d.type), readonly: true });
                        }
                    } else if (ts.isFunctionDeclaration(inner) && inner.name) {
                        addFunction(cls, { name: inner.name.text, returns: tsTypeName(inner.type), params: tsParams(inner.parameters) });
                    }
                }
                if (!window.attributes.has(st.name.text))
                    window.attributes.set(st.name.text, { name: st.name.text, type: st.name.text, readonly: true });
            }
        }
    }
    breakCycles(classes);
    const words = (first, last) => {
        const out = [];
        for (let k = first; k <= last; ++k) out.push(ts.tokenToString(k));
        return out;
    };
    const current = words(ts.SyntaxKind.FirstReservedWord, ts.SyntaxKind.LastReservedWord);
    const future = words(ts.SyntaxKind.FirstFutureReservedWord, ts.SyntaxKind.LastFutureReservedWord);
    const kw = (list) => list.map((w) => `<keyword name="${esc(w)}"/>`).join('\n');
    writeFile('xmlJavaScript-base.xml', [
        '<reservedWords>', '<current>', kw(current), '</current>', '<future>', kw(future), '</future>',
        '</reservedWords>',
        interfaceXml('window', window),
        '<modules>', '<module name="ECMAScript">', '<interfaces>',
        ...[...classes.values()].sort((a, b) => (a.name < b.name ? -1 : 1)).map((c) => interfaceXml('interface', c)),
        '</interfaces>', '</module>', '</modules>',
    ], addEngineMembers);
}

// ---- The browser's interfaces from Web IDL ----

const stringTypes = new Set(['DOMString', 'USVString', 'ByteString', 'CSSOMString']);

function idlTypeName(t) {
    if (!t) return '';
    if (t.union) return '';
    if (t.generic) {
        if (['sequence', 'FrozenArray', 'ObservableArray'].includes(t.generic)) return 'Array';
        if (t.generic === 'Promise') return 'Promise';
        if (t.generic === 'record') return 'Object';
        return t.generic;
    }
    const name = typeof t.idlType === 'string' ? t.idlType : idlTypeName(t.idlType);
    if (stringTypes.has(name)) return 'DOMString';
    if (name === 'undefined') return 'void';
    return name;
}

function exposedTo(def) {
    const ext = def.extAttrs?.find((a) => a.name === 'Exposed');
    if (!ext) return null;
    const v = ext.rhs?.value;
    const list = Array.isArray(v) ? v.map((x) => x.value) : [v];
    return list;
}

async function webApi() {
    const all = await webref.parseAll();
    const defs = new Map(); // name -> { def list, spec, kind }
    const includes = [];
    for (const [spec, ast] of Object.entries(all)) {
        for (const def of ast) {
            if (def.type === 'includes') { includes.push(def); continue; }
            if (!['interface', 'interface mixin', 'namespace', 'callback interface'].includes(def.type)) continue;
            if (!defs.has(def.name)) defs.set(def.name, { parts: [], spec: null, kind: def.type });
            const entry = defs.get(def.name);
            entry.parts.push(def);
            if (!def.partial && !entry.spec) entry.spec = spec;
        }
    }
    const build = (name) => {
        const entry = defs.get(name);
        const cls = newClass(name);
        for (const def of entry.parts) {
            if (def.inheritance && !cls.extends) cls.extends = def.inheritance;
            for (const m of def.members) {
                if (m.type === 'attribute' && m.name) {
                    cls.attributes.set(m.name, { name: m.name, type: idlTypeName(m.idlType), readonly: !!m.readonly });
                } else if (m.type === 'operation' && m.name) {
                    addFunction(cls, {
                        name: m.name, returns: idlTypeName(m.idlType),
                        params: m.arguments.map((a) => ({ name: a.name, type: idlTypeName(a.idlType), optional: !!(a.optional || a.variadic) })),
                    });
                } else if (m.type === 'const') {
                    cls.consts.set(m.name, { name: m.name, type: idlTypeName(m.idlType), value: m.value?.value ?? '' });
                }
            }
        }
        return cls;
    };
    const merge = (into, from) => {
        for (const [k, v] of from.attributes) if (!into.attributes.has(k)) into.attributes.set(k, v);
        for (const [k, v] of from.functions) addFunction(into, v);
        for (const [k, v] of from.consts) if (!into.consts.has(k)) into.consts.set(k, v);
    };
    const classes = new Map();
    for (const [name, entry] of defs) {
        if (entry.kind === 'interface mixin' || !entry.spec) continue;
        const exposed = entry.parts.map(exposedTo).find((x) => x) ?? [];
        if (!exposed.includes('Window') && !exposed.includes('*')) continue;
        const cls = build(name);
        cls.description = `${entry.kind === 'namespace' ? 'Namespace' : 'Interface'} of the ${entry.spec} specification.`;
        classes.set(name, { cls, spec: entry.spec, kind: entry.kind });
    }
    for (const inc of includes) {
        const target = classes.get(inc.target);
        if (target && defs.has(inc.includes)) merge(target.cls, build(inc.includes));
    }
    const plain = new Map([...classes].map(([k, v]) => [k, v.cls]));
    breakCycles(plain);
    for (const c of plain.values()) if (c.extends && !plain.has(c.extends)) c.extends = '';

    // The global object: the members of Window, and one property per namespace.
    const windowEntry = classes.get('Window');
    const window = windowEntry ? windowEntry.cls : newClass('Window');
    classes.delete('Window');
    window.description = 'The global object of a web page.';
    for (const { cls, kind } of classes.values()) {
        if (kind === 'namespace' && !window.attributes.has(cls.name))
            window.attributes.set(cls.name, { name: cls.name, type: cls.name, readonly: true });
    }
    const bySpec = new Map();
    for (const { cls, spec } of classes.values()) {
        if (!bySpec.has(spec)) bySpec.set(spec, []);
        bySpec.get(spec).push(cls);
    }
    const modules = [...bySpec.keys()].sort().map((spec) => [
        `<module name="${esc(spec)}">`, '<interfaces>',
        ...bySpec.get(spec).sort((a, b) => (a.name < b.name ? -1 : 1)).map((c) => interfaceXml('interface', c)),
        '</interfaces>', '</module>',
    ].join('\n'));
    writeFile('xmlJavaScript-webapi.xml', [interfaceXml('window', window), '<modules>', ...modules, '</modules>']);
}

if (engineOnly) {
    const file = process.argv[3];
    fs.writeFileSync(file, addEngineMembers(fs.readFileSync(file, 'utf8')));
} else {
    ecmaScript();
    await webApi();
}
