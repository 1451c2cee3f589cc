// Times the peer minifiers of bench-formatters inside one node process, after a warm-up:
// esbuild (white space only) and terser (compress and mangle off) on a script, csso with
// and without restructuring on a style sheet. Prints one line a peer:
// "<name> <output bytes> <milliseconds a run>".
// Usage: node formatter-peers.cjs <folder holding node_modules> <script> <style sheet>
const path = require('path');
const fs = require('fs');
const modules = path.resolve(process.argv[2], 'node_modules');
const esbuild = require(path.join(modules, 'esbuild'));
const terser = require(path.join(modules, 'terser'));
const csso = require(path.join(modules, 'csso'));

const script = fs.readFileSync(process.argv[3], 'utf8');
const sheet = fs.readFileSync(process.argv[4], 'utf8');

async function time(name, run) {
    let out = '';
    for (let i = 0; i < 3; ++i)
        out = await run(); // warm-up
    const runs = 10;
    const start = process.hrtime.bigint();
    for (let i = 0; i < runs; ++i)
        out = await run();
    const ms = Number(process.hrtime.bigint() - start) / 1e6 / runs;
    console.log(`${name} ${Buffer.byteLength(out, 'utf8')} ${ms.toFixed(3)}`);
}

(async () => {
    await time('esbuild-whitespace',
               () => esbuild.transformSync(script, { minifyWhitespace: true }).code);
    await time('terser-whitespace', async () =>
        (await terser.minify(script, { compress: false, mangle: false })).code);
    await time('csso-restructure', () => csso.minify(sheet, { restructure: true }).css);
    await time('csso-plain', () => csso.minify(sheet, { restructure: false }).css);
})();
