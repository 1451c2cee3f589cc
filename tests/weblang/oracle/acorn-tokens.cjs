// Prints acorn's tokens of a script, one a line: "line col endLine endCol type", lines
// 0-based, columns in UTF-16 units, type one of word string num regexp punct. The text of
// a template literal between its grave accents and substitutions is one "string" token
// with the accents it touches ("`a${" gives "`a" and the punctuator "${"). The first line
// is "parsed 1" when acorn parses the whole script (as a module, else as a script), else
// "parsed 0". The function parsed (each.cjs runs it over many files) prints that line
// alone.
// Usage: node acorn-tokens.cjs <folder holding node_modules> <script>
const path = require('path');
const fs = require('fs');

const options = { ecmaVersion: 'latest', locations: true, allowHashBang: true };

function parses(acorn, text) {
    for (const sourceType of ['module', 'script']) {
        try {
            acorn.parse(text, { ...options, sourceType });
            return 1;
        } catch (e) {
        }
    }
    return 0;
}

const load = (npm) => require(path.resolve(npm, 'node_modules', 'acorn'));

function parsed(npm, file) {
    return `parsed ${parses(load(npm), fs.readFileSync(file, 'utf8'))}\n`;
}

function tokens(npm, file) {
    const acorn = load(npm);
    const text = fs.readFileSync(file, 'utf8');
    const out = [`parsed ${parses(acorn, text)}`];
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
    return out.map(t => typeof t === 'string' ? t
        : `${t.line} ${t.col} ${t.endLine} ${t.endCol} ${t.type}`).join('\n') + '\n';
}

module.exports = { parsed, tokens };
if (require.main === module)
    process.stdout.write(tokens(process.argv[2], process.argv[3]));
