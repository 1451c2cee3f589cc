// Prints, as JSON, the keywords and function names each CSS property's value
// syntax can hold, the value types it reaches and whether it takes a comma list,
// following the property syntax data that css-tree ships:
// { "property": { "keywords": [...], "functions": [...], "types": [...],
//                 "comma": true }, ... }.
// Usage: node css3-property-keywords.cjs <folder holding node_modules>
const path = require('path');
const csstree = require(path.resolve(process.argv[2], 'node_modules', 'css-tree'));

const lexer = csstree.lexer;
const out = {};

// Keywords inside a function's argument list belong to that function, not to
// the property, so the walk only records them outside any parentheses.
function collect(node, acc, seen, depth) {
    if (!node) return;
    switch (node.type) {
    case 'Group': {
        let d = depth;
        for (const term of node.terms) {
            if (term.type === 'Function') {
                if (d === 0) acc.functions.add(term.name.toLowerCase());
                d++;
            } else if (term.type === 'Token' && term.value === ',' && d === depth) {
                if (d === 0) acc.comma = true;
            } else if (term.type === 'Token' && term.value === '(') {
                d++;
            } else if (term.type === 'Token' && term.value === ')') {
                d = Math.max(depth, d - 1);
            } else {
                collect(term, acc, seen, d);
            }
        }
        break;
    }
    case 'Multiplier':
        if (node.comma && depth === 0) acc.comma = true;
        collect(node.term, acc, seen, depth);
        break;
    case 'Keyword':
        if (depth === 0) acc.keywords.add(node.name.toLowerCase());
        break;
    case 'Type':
    case 'Property': {
        if (depth !== 0) break;
        if (node.type === 'Type') acc.types.add(node.name);
        const key = node.type + ':' + node.name;
        if (seen.has(key)) break;
        seen.add(key);
        const def = node.type === 'Type' ? lexer.getType(node.name)
                                         : lexer.getProperty(node.name);
        if (def && def.syntax) collect(def.syntax, acc, seen, 0);
        break;
    }
    }
}

for (const name of Object.keys(lexer.properties).sort()) {
    const prop = lexer.getProperty(name);
    if (!prop || !prop.syntax) continue;
    const acc = { keywords: new Set(), functions: new Set(), types: new Set(), comma: false };
    collect(prop.syntax, acc, new Set(), 0);
    out[name] = { keywords: [...acc.keywords].sort(), functions: [...acc.functions].sort(),
                  types: [...acc.types].sort(), comma: acc.comma };
}
process.stdout.write(JSON.stringify(out));
