// Lists the id and class selectors of the rules of style sheets from css-tree's syntax tree,
// one line per selector: "id NAME LINE" or "class NAME LINE", those of rules inside at-rule
// blocks (@media, @supports, ...) included; a last line "nested N" counts the latter.
// usage: node css-selectors.cjs NPM_PREFIX FILE...
const path = require('node:path');
const fs = require('node:fs');
const { createRequire } = require('node:module');
const [prefix, ...files] = process.argv.slice(2);
const csstree = createRequire(path.resolve(prefix, 'package.json'))('css-tree');

for (const file of files) {
    console.log(`== ${file}`);
    const ast = csstree.parse(fs.readFileSync(file, 'utf8'), { positions: true,
                                                               parseValue: false,
                                                               parseCustomProperty: false });
    let nested = 0;
    csstree.walk(ast, {
        enter(node) {
            if (node.type !== 'IdSelector' && node.type !== 'ClassSelector') return;
            if (this.atrule) ++nested;
            console.log(`${node.type === 'IdSelector' ? 'id' : 'class'} ${node.name} ${node.loc.start.line}`);
        },
    });
    console.log(`nested ${nested}`);
}
