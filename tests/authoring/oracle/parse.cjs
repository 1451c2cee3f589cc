// Parses each source of a JSON array on standard input with acorn ("js") or
// css-tree ("css") from the npm folder given, and prints "ok" or "error" and
// the message, one line each.
const [mode, prefix] = process.argv.slice(2);
const sources = JSON.parse(require('fs').readFileSync(0, 'utf8'));
for (const source of sources) {
    try {
        if (mode === 'js') {
            require(prefix + '/node_modules/acorn').parse(source, {ecmaVersion: 'latest'});
        } else {
            const errors = [];
            require(prefix + '/node_modules/css-tree').parse(source, {
                onParseError: (e) => errors.push(e.message),
            });
            if (errors.length)
                throw new Error(errors.join('; '));
        }
        console.log('ok');
    } catch (e) {
        console.log('error ' + String(e.message).replace(/\n/g, ' '));
    }
}
