// Checks that formatted scripts and style sheets mean what their originals meant. Reads a
// list of pairs, one a line: "js <original> <formatted>" or "css <original> <formatted>",
// and prints one line a pair: "ok", "diff <what differs>", or "skip" when acorn does not
// read the original script (there is no meaning to keep).
// - js: acorn's tokens (comments aside; type and value) and its syntax tree without
//   positions are the same, as a module and as a script, whichever the original is.
// - css: css-tree's parse of each, generated again (comments are not kept), is the same.
// Usage: node format-equivalence.cjs <folder holding node_modules> <list>
//
// With --semicolon-free the list holds "<script> <out>" lines instead: each script is
// written to out with every semicolon that ends a statement removed where automatic
// semicolon insertion puts it back (the next token is "}", the end, or stands on a later
// line and cannot go on with the statement), found from acorn's own tree and tokens; one
// line a script: "ok <semicolons removed>", or "skip <why>" when acorn does not read it or
// the text without them does not give the same tree.
// Usage: node format-equivalence.cjs <folder holding node_modules> --semicolon-free <list>
const path = require('path');
const fs = require('fs');
const modules = path.resolve(process.argv[2], 'node_modules');
const acorn = require(path.join(modules, 'acorn'));
const csstree = require(path.join(modules, 'css-tree'));

const jsOptions = { ecmaVersion: 'latest', allowHashBang: true };

function jsTokens(text, sourceType) {
    const out = [];
    for (const t of acorn.tokenizer(text, { ...jsOptions, sourceType })) {
        out.push(t.type.label + ' ' + JSON.stringify(t.value === undefined ? null : t.value));
    }
    return out;
}

function withoutPositions(node) {
    return JSON.stringify(node, (key, value) =>
        key === 'start' || key === 'end' || key === 'loc' || key === 'range' ? undefined : value);
}

// Every reading acorn makes of the text: as a module and as a classic script (where "<!--"
// opens a comment), each that parses.
function jsParse(text) {
    const readings = [];
    for (const sourceType of ['module', 'script']) {
        try {
            readings.push({ tree: withoutPositions(acorn.parse(text, { ...jsOptions, sourceType })),
                            tokens: jsTokens(text, sourceType), sourceType });
        } catch (e) {
        }
    }
    return readings;
}

function firstDifference(a, b) {
    if (typeof a === 'string') {
        let i = 0;
        while (i < a.length && a[i] === b[i])
            ++i;
        return `at ${i}: ${a.slice(Math.max(0, i - 40), i + 40)} / ${b.slice(Math.max(0, i - 40), i + 40)}`;
    }
    const n = Math.min(a.length, b.length);
    for (let i = 0; i < n; ++i) {
        if (a[i] !== b[i])
            return `at ${i}: ${a[i]} / ${b[i]}`;
    }
    return `lengths ${a.length} / ${b.length}`;
}

// The originals' readings, each made once.
const readings = new Map();
function once(kind, path, read) {
    const key = kind + ' ' + path;
    if (!readings.has(key))
        readings.set(key, read());
    return readings.get(key);
}

function compareJs(originalPath, formatted) {
    const readings = once('js', originalPath, () => jsParse(fs.readFileSync(originalPath, 'utf8')));
    if (!readings.length)
        return 'skip';
    for (const a of readings) {
        let b;
        try {
            b = { tree: withoutPositions(acorn.parse(formatted, { ...jsOptions,
                                                                  sourceType: a.sourceType })),
                  tokens: jsTokens(formatted, a.sourceType) };
        } catch (e) {
            return `formatted does not parse as a ${a.sourceType}: ${e.message}`;
        }
        if (a.tokens.join('\n') !== b.tokens.join('\n'))
            return `${a.sourceType} tokens ${firstDifference(a.tokens, b.tokens)}`;
        if (a.tree !== b.tree)
            return `${a.sourceType} tree ${firstDifference(a.tree, b.tree)}`;
    }
    return null;
}

function cssGenerated(text) {
    const ast = csstree.parse(text, { parseValue: true, parseCustomProperty: false });
    csstree.walk(ast, {
        enter(node, item, list) {
            if (node.type === 'Comment' && list)
                list.remove(item);
            // An empty declaration (";;") is nothing; css-tree keeps it as raw text.
            if (node.type === 'Raw' && /^[\s;]*$/.test(node.value) && list)
                list.remove(item);
            // A comment is nothing wherever it stands; in a raw value css-tree keeps it.
            if (node.type === 'Raw' && !/["']/.test(node.value))
                node.value = node.value.replace(/\/\*[\s\S]*?\*\//g, '');
            // A declaration's value ends before the white space in front of ";" or "}".
            if (node.type === 'Raw' && !/\\\s*$/.test(node.value))
                node.value = node.value.replace(/\s+$/, '');
            // Old Internet Explorer's "progid:" filters are raw text to css-tree; the only
            // reader of them ignores blanks next to their punctuation.
            if (node.type === 'Raw' && /^\s*progid:/i.test(node.value))
                node.value = node.value.trim().replace(/\s*([,=()])\s*/g, '$1');
        },
    });
    // A hex escape may end with one blank, which is part of it ("solid\9 }" is "solid\9}").
    return csstree.generate(ast).replace(/(\\[0-9a-fA-F]{1,6})[ \t\n\r\f](?![0-9a-fA-F])/g, '$1');
}

function compareCss(originalPath, formatted) {
    const a = once('css', originalPath,
                   () => cssGenerated(fs.readFileSync(originalPath, 'utf8')));
    const b = cssGenerated(formatted);
    return a === b ? null : 'generated ' + firstDifference(a, b);
}

// Statements whose source may end with a semicolon that ASI could stand for.
const semicolonStatements = new Set([
    'ExpressionStatement', 'VariableDeclaration', 'ReturnStatement', 'ThrowStatement',
    'BreakStatement', 'ContinueStatement', 'DoWhileStatement', 'DebuggerStatement',
    'ImportDeclaration', 'ExportNamedDeclaration', 'ExportDefaultDeclaration',
    'ExportAllDeclaration',
]);
// Tokens that, first on the next line, would go on with the statement before: a call,
// a member, a template, an operator or a division in place of a regular expression, or
// an empty statement's ";" that would end it instead.
const continuing = new Set(['(', '[', '`', '+/-', 'regexp', '/', '/=', '.', '?.', ';']);

function semicolonFree(text) {
    for (const sourceType of ['script', 'module']) {
        const options = { ...jsOptions, sourceType };
        let tree;
        let tokens;
        try {
            tree = acorn.parse(text, options);
            tokens = [...acorn.tokenizer(text, options)];
        } catch (e) {
            continue;
        }
        const cuts = new Set();
        const visit = (node, parent) => {
            if (!node || typeof node.type !== 'string')
                return;
            const inForHead = parent && /^For/.test(parent.type) && parent.body !== node;
            if (semicolonStatements.has(node.type) && !inForHead && text[node.end - 1] === ';')
                cuts.add(node.end - 1);
            for (const key of Object.keys(node)) {
                const value = node[key];
                if (Array.isArray(value))
                    value.forEach((child) => visit(child, node));
                else if (value && typeof value === 'object')
                    visit(value, node);
            }
        };
        visit(tree, null);
        const safe = [];
        for (const at of cuts) {
            // The first token after the semicolon (tokens are in order: binary search).
            let lo = 0;
            let hi = tokens.length;
            while (lo < hi) {
                const mid = (lo + hi) >> 1;
                if (tokens[mid].start <= at)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            const next = tokens[lo];
            if (!next || next.type.label === '}') {
                safe.push(at);
                continue;
            }
            const between = text.slice(at + 1, next.start);
            if (/[\n\r\u2028\u2029]/.test(between) && !continuing.has(next.type.label))
                safe.push(at);
        }
        safe.sort((a, b) => a - b);
        let out = '';
        let from = 0;
        for (const at of safe) {
            out += text.slice(from, at);
            from = at + 1;
        }
        out += text.slice(from);
        try {
            if (withoutPositions(acorn.parse(out, options)) !== withoutPositions(tree))
                return { why: `the tree changes as a ${sourceType}` };
        } catch (e) {
            return { why: `does not parse as a ${sourceType}: ${e.message}` };
        }
        return { text: out, removed: safe.length };
    }
    return { why: 'acorn does not read it' };
}

if (process.argv[3] === '--semicolon-free') {
    const list = fs.readFileSync(process.argv[4], 'utf8').split('\n').filter((l) => l.length);
    for (const line of list) {
        const [input, output] = line.split(' ');
        let result;
        try {
            result = semicolonFree(fs.readFileSync(input, 'utf8'));
        } catch (e) {
            result = { why: 'failed: ' + e.message };
        }
        if (result.text !== undefined) {
            fs.writeFileSync(output, result.text);
            console.log(`ok ${result.removed}`);
        } else {
            console.log(`skip ${result.why.replace(/\n/g, ' ')}`);
        }
    }
    process.exit(0);
}

const lines = fs.readFileSync(process.argv[3], 'utf8').split('\n').filter((l) => l.length);
for (const line of lines) {
    const [kind, originalPath, formattedPath] = line.split(' ');
    const formatted = fs.readFileSync(formattedPath, 'utf8');
    let why;
    try {
        why = kind === 'js' ? compareJs(originalPath, formatted)
                            : compareCss(originalPath, formatted);
    } catch (e) {
        why = 'failed: ' + e.message;
    }
    console.log(why === 'skip' ? why : why ? 'diff ' + why.replace(/\n/g, ' ') : 'ok');
}
