// Prints the line numbers (1-based) at which css-tree's parser reports an error in a style
// sheet, one a line; nothing for a sheet it parses cleanly.
// Usage: node csstree-errors.cjs <folder holding node_modules> <sheet>
const path = require('path');
const fs = require('fs');
const csstree = require(path.resolve(process.argv[2], 'node_modules', 'css-tree'));

const lines = [];
csstree.parse(fs.readFileSync(process.argv[3], 'utf8'), {
    positions: true,
    onParseError(e) { lines.push(e.line); },
});
process.stdout.write(lines.map((l) => `${l}\n`).join(''));
