// Prints acorn's tokens of a script, one a line: "line col endLine endCol type", lines
// 0-based, columns in UTF-16 units, type one of word string num regexp punct. The text of
// a template literal between its grave accents and substitutions is one "string" token
// with the accents it touches ("`a${" gives "`a" and the punctuator "${"). The first line
// is "parsed 1" when acorn parses the whole script (as a module, else as a script), else
// "parsed 0".
// Usage: node acorn-tokens.cjs <folder holding node_modules> <script>
const path = require('path');
const fs = require('fs');
const acorn = require(path.resolve(process.argv[2], 'node_modules', 'acorn'));

const text = fs.readFileSync(process.argv[3], 'utf8');
const options = { ecmaVersion: 'latest', locations: true, allowHashBang: true };
let parsed = 0;
for (const sourceType of ['module', 'script']) {
    try {
        acorn.parse(text, { ...options, sourceType });
        parsed = 1;
        break;
    } catch (e) {
    }
}
const out = [`parsed ${parsed}`];
const kinds = { name: 'word', string: 'string', num: 'num', regexp: 'regexp',
                template: 'string', invalidTemplate: 'string', '`': 'string',
                privateId: 'word' };
let last = null;
for (const t of acorn.tokenizer(text, options)) {
    const label = t.type.label;
    const type = t.type.keyword ? 'word' : (kinds[label] || 'punct');
    const s = t.loc.start;
    const e = t.loc.end;
    if (type === 'string' && label !== 'string' && last && last.template
        && last.endLine === s.line - 1 && last.endCol === s.column) {
        last.endLine = e.line - 1;
        last.endCol = e.column;
        continue;
    }
    last = { line: s.line - 1, col: s.column, endLine: e.line - 1, endCol: e.column, type,
             template: type === 'string' && label !== 'string' };
    out.push(last);
}
process.stdout.write(out.map(t => typeof t === 'string' ? t
    : `${t.line} ${t.col} ${t.endLine} ${t.endCol} ${t.type}`).join('\n') + '\n');
