// Runs one function of an oracle script over many files in one node process, so the
// corpus tests start node once rather than once per file. The script exports the
// function (npm folder, file) -> its output text; the file names come on stdin, one a
// line, and each file's output follows a line "@@ <file>".
// Usage: node each.cjs <folder holding node_modules> <script.cjs> <function> < files
const path = require('path');
const fs = require('fs');

const oracle = require(path.resolve(process.argv[3]));
const run = oracle[process.argv[4]];
if (typeof run !== 'function')
    throw new Error(`${process.argv[3]} exports no function ${process.argv[4]}`);
const files = fs.readFileSync(0, 'utf8').split('\n').filter((f) => f.length > 0);
const out = [];
for (const file of files) {
    out.push(`@@ ${file}\n`);
    out.push(run(process.argv[2], file));
}
process.stdout.write(out.join(''));
