// Lists the JavaScript functions that the code parser is meant to find, from acorn's syntax
// tree: functions written with a name ("function f("), and function expressions without a
// name of their own that follow a name and "=" or ":" ("x = function", "var x = function",
// "x.y = function", "{x: function", and the "c ? x : function" that reads the same), whose
// parameters are all plain names. A named function written right after such "x =" is not
// taken, nor the function of a chained "a = b = function" (the parser reads b as the type of
// a). One line per function: "name line param,param".
// usage: node js-functions.cjs NPM_PREFIX FILE...
const path = require('node:path');
const fs = require('node:fs');
const { createRequire } = require('node:module');
const [prefix, ...files] = process.argv.slice(2);
const acorn = createRequire(path.resolve(prefix, 'package.json'))('acorn');

function plainParams(fn) {
    return fn.params.every((p) => p.type === 'Identifier') ? fn.params.map((p) => p.name) : null;
}

function visit(node, out) {
    if (!node || typeof node.type !== 'string') return;
    const take = (id, fn) => {
        const params = plainParams(fn);
        if (params) out.push(`${id.name} ${id.loc.start.line} ${params.join(',')}`);
    };
    const isTarget = (fn) => {
        if (!fn || fn.type !== 'FunctionExpression') return false;
        if (fn.id) fn.afterName = true;
        return !fn.id;
    };
    const lastName = (e) => e.type === 'Identifier' ? e
        : e.type === 'MemberExpression' && !e.computed && e.property.type === 'Identifier' ? e.property
        : null;
    if ((node.type === 'FunctionDeclaration' || node.type === 'FunctionExpression') && node.id
        && !node.afterName)
        take(node.id, node);
    if (node.type === 'ConditionalExpression' && lastName(node.consequent) && isTarget(node.alternate))
        take(lastName(node.consequent), node.alternate);
    if (node.type === 'VariableDeclarator' && node.id.type === 'Identifier' && isTarget(node.init))
        take(node.id, node.init);
    if (node.type === 'VariableDeclarator' && node.init && node.init.type === 'AssignmentExpression')
        node.init.chained = true;
    if (node.type === 'AssignmentExpression' && node.right.type === 'AssignmentExpression')
        node.right.chained = true;
    if (node.type === 'AssignmentExpression' && node.operator === '=' && !node.chained
        && isTarget(node.right)) {
        const l = node.left;
        if (l.type === 'Identifier') take(l, node.right);
        else if (l.type === 'MemberExpression' && !l.computed && l.property.type === 'Identifier')
            take(l.property, node.right);
    }
    if (node.type === 'Property' && !node.computed && !node.method && node.kind === 'init'
        && node.key.type === 'Identifier' && isTarget(node.value))
        take(node.key, node.value);
    for (const key of Object.keys(node)) {
        const v = node[key];
        if (Array.isArray(v)) v.forEach((c) => visit(c, out));
        else if (v && typeof v === 'object' && typeof v.type === 'string') visit(v, out);
    }
}

for (const file of files) {
    const out = [];
    try {
        const ast = acorn.parse(fs.readFileSync(file, 'utf8'),
                                { ecmaVersion: 'latest', sourceType: 'script', locations: true, preserveParens: true,
                                  allowHashBang: true, allowReturnOutsideFunction: true });
        visit(ast, out);
        console.log(`== ${file}`);
        for (const line of out) console.log(line);
    } catch (e) {
        console.log(`== ${file}`);
        console.log(`!! ${e.message}`);
    }
}
