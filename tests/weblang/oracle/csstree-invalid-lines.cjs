// Prints the line numbers (1-based) of a style sheet that css-tree does not validate
// cleanly: parse errors, and declarations whose property is unknown or whose value does
// not match the property's syntax (every line such a declaration spans), one a line.
// Usage: node csstree-invalid-lines.cjs <folder holding node_modules> <sheet>
const path = require('path');
const fs = require('fs');
const csstree = require(path.resolve(process.argv[2], 'node_modules', 'css-tree'));

const bad = new Set();
const mark = (loc) => {
    if (!loc) return;
    for (let l = loc.start.line; l <= loc.end.line; l++) bad.add(l);
};
const ast = csstree.parse(fs.readFileSync(process.argv[3], 'utf8'), {
    positions: true,
    onParseError(e) { bad.add(e.line); },
});
csstree.walk(ast, {
    visit: 'Declaration',
    enter(node) {
        if (node.property.startsWith('--')) return;
        const r = csstree.lexer.matchDeclaration(node);
        if (r.error) mark(node.loc);
    },
});
csstree.walk(ast, {
    visit: 'Atrule',
    enter(node) {
        if (!csstree.lexer.getAtrule(node.name)) mark(node.loc);
        else if (node.prelude && csstree.lexer.matchAtrulePrelude(node.name, node.prelude).error)
            mark(node.prelude.loc);
    },
});
process.stdout.write([...bad].sort((a, b) => a - b).map((l) => `${l}\n`).join(''));
