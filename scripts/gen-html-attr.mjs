// Writes data/html_attr.xml, the values proposed for HTML attributes, from the HTML data of
// the npm package "@vscode/web-custom-data" (tags, global attributes and their value sets).
// Run by hand, with the package installed outside the tree:
//   npm install --prefix build/npm-gen @vscode/web-custom-data
//   node scripts/gen-html-attr.mjs build/npm-gen data
// Entries for one set of tags come first, entries for every tag after them: the first
// matching entry wins. The program's own commands (colour and URL dialogs) end the file.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

const [npmDir = 'build/npm-gen', outDir = 'data'] = process.argv.slice(2);
const require = createRequire(path.resolve(npmDir, 'package.json'));
const data = require('@vscode/web-custom-data/data/browsers.html-data.json');

const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
const sets = new Map(data.valueSets.map((s) => [s.name, s.values.map((v) => v.name)]));
const valuesOf = (attr) => attr.values ? attr.values.map((v) => v.name) : sets.get(attr.valueSet);

// (attribute, values) -> tags, in the data's order.
const byTags = new Map();
for (const tag of data.tags) {
    for (const attr of tag.attributes) {
        const values = valuesOf(attr);
        if (!values || !values.length) continue;
        const key = attr.name + '\u0000' + values.join('\u0000');
        if (!byTags.has(key)) byTags.set(key, { name: attr.name, values, tags: [] });
        byTags.get(key).tags.push(tag.name);
    }
}
const entries = [...byTags.values()];
for (const attr of data.globalAttributes) {
    const values = valuesOf(attr);
    if (values && values.length) entries.push({ name: attr.name, values, tags: [] });
}
entries.push({ name: 'bgcolor,color,text,link,vlink,alink', values: ['color/dialog~Choose a colour...'], tags: [] });
entries.push({
    name: 'href,src,action,cite,background,longdesc,usemap,codebase,data,poster,formaction,manifest',
    values: ['url/dialog~Choose a URL...'], tags: [],
});

const out = ['<?xml version="1.0" encoding="utf-8"?>', '<htmlAttributeValues>', '<attribs>'];
for (const e of entries) {
    const tags = e.tags.length ? ` tags="${esc(e.tags.join(','))}"` : '';
    out.push(`<attrib name="${esc(e.name)}"${tags}>` + e.values.map((v) => `<value>${esc(v)}</value>`).join('') + '</attrib>');
}
out.push('</attribs>', '</htmlAttributeValues>', '');
const file = path.join(outDir, 'html_attr.xml');
fs.writeFileSync(file, out.join('\n'));
console.error(`${file}: ${entries.length} entries`);
