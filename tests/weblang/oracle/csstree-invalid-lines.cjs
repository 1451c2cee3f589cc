// Prints the line numbers (1-based) of a style sheet that css-tree does not validate
// cleanly: parse errors, and declarations whose property is unknown or whose value does
// not match the property's syntax (every line such a declaration spans), one a line.
// Usage: node csstree-invalid-lines.cjs <folder holding node_modules> <sheet>
// (each.cjs runs the function invalidLines over many sheets)
const path = require('path');
const fs = require('fs');

function invalidLines(npm, file) {
    const csstree = require(path.resolve(npm, 'node_modules', 'css-tree'));
    const bad = new Set();
    const mark = (loc) => {
        if (!loc) return;
        for (let l = loc.start.line; l <= loc.end.line; l++) bad.add(l);
    };
    const ast = csstree.parse(fs.readFileSync(file, 'utf8'), {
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
    return [...bad].sort((a, b) => a - b).map((l) => `${l}\n`).join('');
}

module.exports = { invalidLines };
if (require.main === module)
    process.stdout.write(invalidLines(process.argv[2], process.argv[3]));
