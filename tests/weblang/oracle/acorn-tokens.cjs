// Prints acorn's tokens of a script, one a line: "line col endLine endCol type", lines
// 0-based, columns in UTF-16 units, type one of word string num regexp punct template.
// Usage: node acorn-tokens.cjs <folder holding node_modules> <script>
const path = require('path');
const fs = require('fs');
const acorn = require(path.resolve(process.argv[2], 'node_modules', 'acorn'));

const text = fs.readFileSync(process.argv[3], 'utf8');
const out = [];
const kinds = { name: 'word', string: 'string', num: 'num', regexp: 'regexp',
                template: 'template', '`': 'template', '${': 'template', privateId: 'word' };
for (const t of acorn.tokenizer(text, { ecmaVersion: 'latest', locations: true,
                                        allowHashBang: true })) {
    const label = t.type.label;
    const type = t.type.keyword ? 'word' : (kinds[label] || 'punct');
    out.push(`${t.loc.start.line - 1} ${t.loc.start.column} ${t.loc.end.line - 1} ` +
             `${t.loc.end.column} ${type}`);
}
process.stdout.write(out.join('\n') + '\n');
