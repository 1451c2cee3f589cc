// Prints the HTML5 elements and their attributes as JSON for scripts/gen-weblang-tables.py:
//   {"tags": [...], "global": [...], "attributes": {"tag": [...], ...}}
// Tags: the names of the npm package html-tag-names that the HTML standard defines and
// does not mark obsolete (the element index of @webref/elements, html.json), plus the two
// foreign-content roots svg and math. Attributes: html-element-attributes (its "*" entry
// holds the global ones).
// Usage: node scripts/weblang/html5-elements.mjs <folder holding node_modules>
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const npm = path.resolve(process.argv[2] || 'build/npm');
const modules = path.join(npm, 'node_modules');
const load = async (name) => import(pathToFileURL(path.join(modules, name, 'index.js')).href);
const { htmlTagNames } = await load('html-tag-names');
const { htmlElementAttributes } = await load('html-element-attributes');
const require = createRequire(path.join(npm, 'package.json'));
const webref = JSON.parse(fs.readFileSync(require.resolve('@webref/elements/html.json'), 'utf8'));

const current = new Set(webref.elements.filter((e) => !e.obsolete).map((e) => e.name));
const foreign = new Set(['svg', 'math']);
const tags = htmlTagNames.filter((t) => current.has(t) || foreign.has(t)).sort();
const attributes = {};
for (const t of tags)
    attributes[t] = [...(htmlElementAttributes[t] || [])].sort();
process.stdout.write(JSON.stringify({
    tags,
    global: [...htmlElementAttributes['*']].sort(),
    attributes,
}) + '\n');
