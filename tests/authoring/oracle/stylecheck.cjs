// Checks style-sheet texts, declaration lists and scripts: reads a JSON array of
// {kind: "sheet" | "declarations" | "script", text} on stdin and prints a JSON array
// holding, for each, the list of problems css-tree (parse errors, declarations and
// at-rule preludes that do not match their syntax) or acorn reports; empty when clean.
// Usage: node stylecheck.cjs <folder holding node_modules>
const path = require('path');
const fs = require('fs');
const modules = path.resolve(process.argv[2], 'node_modules');
const csstree = require(path.join(modules, 'css-tree'));
const acorn = require(path.join(modules, 'acorn'));

function checkCss(text, context) {
    const problems = [];
    const ast = csstree.parse(text, {
        context,
        onParseError(e) { problems.push(`parse: ${e.message}`); },
    });
    csstree.walk(ast, {
        enter(node) {
            if (node.type === 'Declaration') {
                const m = csstree.lexer.matchDeclaration(node);
                if (m.error) problems.push(`${node.property}: ${m.error.message}`);
            } else if (node.type === 'Atrule' && node.prelude) {
                const m = csstree.lexer.matchAtrulePrelude(node.name, node.prelude);
                if (m.error) problems.push(`@${node.name}: ${m.error.message}`);
            }
        },
    });
    return problems;
}

function checkScript(text) {
    try {
        acorn.parse(text, { ecmaVersion: 2022 });
        return [];
    } catch (e) {
        return [`script: ${e.message}`];
    }
}

const items = JSON.parse(fs.readFileSync(0, 'utf8'));
process.stdout.write(JSON.stringify(items.map((item) => {
    if (item.kind === 'script') return checkScript(item.text);
    return checkCss(item.text, item.kind === 'sheet' ? 'stylesheet' : 'declarationList');
})));
