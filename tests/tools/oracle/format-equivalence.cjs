// Checks that formatted scripts and style sheets mean what their originals meant. Reads a
// list of pairs, one a line: "js <original> <formatted>" or "css <original> <formatted>",
// and prints one line a pair: "ok", "diff <what differs>", or "skip" when acorn does not
// read the original script (there is no meaning to keep).
// - js: acorn's tokens (comments aside; type and value) and its syntax tree without
//   positions are the same, as a module and as a script, whichever the original is.
// - css: css-tree's parse of each, generated again (comments are not kept), is the same.
// Usage: node format-equivalence.cjs <folder holding node_modules> <list>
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
