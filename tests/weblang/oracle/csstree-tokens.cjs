// Prints css-tree's tokens of a style sheet, one a line: "line col endLine endCol type",
// lines 0-based (split at "\n", "\r\n", "\r" and "\f"), columns in UTF-16 units, type the
// token type's name.
// Usage: node csstree-tokens.cjs <folder holding node_modules> <style sheet>
const path = require('path');
const fs = require('fs');
const csstree = require(path.resolve(process.argv[2], 'node_modules', 'css-tree'));

const text = fs.readFileSync(process.argv[3], 'utf8');
const names = {};
for (const [name, value] of Object.entries(csstree.tokenTypes))
    names[value] = name;
const lineStarts = [0];
for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    if (c === 13 && text.charCodeAt(i + 1) === 10)
        continue;
    if (c === 10 || c === 13 || c === 12)
        lineStarts.push(i + 1);
}
let line = 0;
function where(offset) {
    while (line + 1 < lineStarts.length && lineStarts[line + 1] <= offset)
        ++line;
    while (line > 0 && lineStarts[line] > offset)
        --line;
    return `${line} ${offset - lineStarts[line]}`;
}
const out = [];
csstree.tokenize(text, (type, start, end) => {
    const s = where(start);
    const e = where(end);
    out.push(`${s} ${e} ${names[type]}`);
});
process.stdout.write(out.join('\n') + '\n');
