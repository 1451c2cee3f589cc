#!/usr/bin/env python3
"""Generates src/weblang/vmwebmltables_data.cpp: the markup lexer's tag, attribute and
entity tables.

Tag and attribute names are kept in byte order (the indexes are kept in range words and
used by other modules). The tags and attributes of HTML 4.01, XHTML 1.0 and WML are fixed
here; which attributes each tag takes comes from the HTML 4.01 and XHTML 1.0 DTDs of
Debian's w3c-sgml-lib (see weblang_dtd.py) and, for WML, from the element definitions in
weblang_attrs.py. HTML5's tags and attributes come from npm packages (html-tag-names,
html-element-attributes and @webref/elements, read by weblang/html5-elements.mjs from the
npm folder that scripts/deps/40-npm-oracles.sh fills). Entities come from
Python's html.entities: HTML 4.01 is name2codepoint, XHTML 1.0 adds "apos", HTML5 is the
whole named character reference list of the HTML standard, WML has the XML five plus
nbsp and shy.

Usage: scripts/gen-weblang-tables.py [output.cpp [npm folder]]
"""
import html.entities
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

# Tag names in byte order with their masks: bits 0..12 dialects (0..2 HTML 4.01
# strict/transitional/frameset, 3 HTML5, 4..6 XHTML 1.0 strict/transitional/frameset,
# 7..9 WML 1.1..1.3, 10..11 XSLT, 12 XML), 29 processing-instruction tag, 30 not a CSS
# type selector, 31 empty element.
TAGS = [
    ('a', 0x000003FF),
    ('abbr', 0x0000007F),
    ('access', 0x80000380),
    ('acronym', 0x00000077),
    ('address', 0x0000007F),
    ('anchor', 0x00000380),
    ('applet', 0x00000066),
    ('area', 0x8000007F),
    ('article', 0x00000008),
    ('aside', 0x00000008),
    ('audio', 0x00000008),
    ('b', 0x000003FF),
    ('base', 0xC000007F),
    ('basefont', 0xC0000066),
    ('bd', 0x00000008),
    ('bdo', 0x00000077),
    ('big', 0x000003F7),
    ('blockquote', 0x0000007F),
    ('body', 0x0000007F),
    ('br', 0x800003FF),
    ('button', 0x0000007F),
    ('canvas', 0x00000008),
    ('caption', 0x0000007F),
    ('card', 0x00000380),
    ('center', 0x00000066),
    ('cite', 0x0000007F),
    ('code', 0x0000007F),
    ('col', 0x8000007F),
    ('colgroup', 0x0000007F),
    ('command', 0x80000008),
    ('datalist', 0x00000008),
    ('dd', 0x0000007F),
    ('del', 0x0000007F),
    ('details', 0x00000008),
    ('dfn', 0x0000007F),
    ('dir', 0x00000066),
    ('div', 0x0000007F),
    ('dl', 0x0000007F),
    ('do', 0x00000380),
    ('dt', 0x0000007F),
    ('em', 0x000003FF),
    ('embed', 0x80000008),
    ('fieldset', 0x000003FF),
    ('figcaption', 0x00000008),
    ('figure', 0x00000008),
    ('font', 0x00000066),
    ('footer', 0x00000008),
    ('form', 0x0000007F),
    ('frame', 0x80000044),
    ('frameset', 0x00000044),
    ('go', 0x00000380),
    ('h1', 0x0000007F),
    ('h2', 0x0000007F),
    ('h3', 0x0000007F),
    ('h4', 0x0000007F),
    ('h5', 0x0000007F),
    ('h6', 0x0000007F),
    ('head', 0x400003FF),
    ('header', 0x00000008),
    ('hgroup', 0x00000008),
    ('hr', 0x8000007F),
    ('html', 0x0000007F),  # the root element is a common type selector
    ('i', 0x000003FF),
    ('iframe', 0x0000006E),
    ('img', 0x800003FF),
    ('input', 0x800003FF),
    ('ins', 0x0000007F),
    ('isindex', 0x80000066),
    ('kbd', 0x0000007F),
    ('keygen', 0x80000008),
    ('label', 0x0000007F),
    ('legend', 0x0000007F),
    ('li', 0x0000007F),
    ('link', 0x8000007F),
    ('map', 0x0000007F),
    ('mark', 0x00000008),
    ('menu', 0x0000006E),
    ('meta', 0xC00003FF),
    ('meter', 0x00000008),
    ('nav', 0x00000008),
    ('noframes', 0x00000066),
    ('noop', 0x80000380),
    ('noscript', 0x0000007F),
    ('object', 0x0000007F),
    ('ol', 0x0000007F),
    ('onevent', 0x00000380),
    ('optgroup', 0x000003FF),
    ('option', 0x000003FF),
    ('output', 0x00000008),
    ('p', 0x000003FF),
    ('param', 0xC000007F),
    ('postfield', 0x00000380),
    ('pre', 0x0000037F),
    ('prev', 0x00000380),
    ('progress', 0x00000008),
    ('q', 0x0000007F),
    ('refresh', 0x00000380),
    ('rp', 0x00000008),
    ('rt', 0x00000008),
    ('ruby', 0x00000008),
    ('s', 0x00000066),
    ('samp', 0x0000007F),
    ('script', 0x4000007F),
    ('section', 0x00000008),
    ('select', 0x000003FF),
    ('setvar', 0x80000380),
    ('small', 0x000003FF),
    ('source', 0x80000008),
    ('span', 0x0000007F),
    ('strike', 0x00000066),
    ('strong', 0x000003FF),
    ('style', 0x4000007F),
    ('sub', 0x0000007F),
    ('summary', 0x00000008),
    ('sup', 0x0000007F),
    ('table', 0x000003FF),
    ('tbody', 0x0000007F),
    ('td', 0x000003FF),
    ('template', 0x00000380),
    ('textarea', 0x0000007F),
    ('tfoot', 0x0000007F),
    ('th', 0x0000007F),
    ('thead', 0x0000007F),
    ('time', 0x00000008),
    ('timer', 0x80000380),
    ('title', 0x4000007F),
    ('tr', 0x000003FF),
    ('tt', 0x00000077),
    ('u', 0x000003E6),
    ('ul', 0x0000007F),
    ('var', 0x0000007F),
    ('video', 0x00000008),
    ('wbr', 0x80000008),
    ('wml', 0x00000380),
    ('xml', 0x600003F0),]

ATTRS = """
    abbr accept accept-charset accesskey action align alink alt archive async autocomplete
    autofocus autoplay axis background bgcolor border cache-control cellpadding
    cellspacing challenge char charoff charset checked cite class classid clear code
    codebase codetype color cols colspan columns compact content contenteditable
    contextmenu controls coords data datafld dataformatas datapagesize datasrc datetime
    declare defer dir disabled domain draggable emptyok encoding enctype event face for
    form formaction format formenctype formmethod formnovalidate formtarget forua frame
    frameborder headers height hidden high href hreflang hspace http-equiv icon id iname
    ismap ivalue keytype label lang language link list localsrc longdesc loop low manifest
    marginheight marginwidth max maxlength media method min mode multiple name newcontext
    nohref noresize noshade novalidate nowrap object onabort onafterprint onbeforeprint
    onbeforeunload onblur oncanplay oncanplaythrough onchange onclick oncontextmenu
    ondblclick ondrag ondragend ondragenter ondragleave ondragover ondragstart ondrop
    ondurationchange onemptied onended onenterbackward onenterforward onerror onfocus
    onformchange onforminput onhashchange oninput oninvalid onkeydown onkeypress onkeyup
    onload onloadeddata onloadedmetadata onloadstart onmessage onmousedown onmousemove
    onmouseout onmouseover onmouseup onmousewheel onoffline ononline onpagehide onpageshow
    onpause onpick onplay onplaying onpopstate onprogress onratechange onreadystatechange
    onredo onreset onresize onscroll onseeked onseeking onselect onshow onstalled
    onstorage onsubmit onsuspend ontimer ontimeupdate onundo onunload onvolumechange
    onwaiting open optimum optional ordered path pattern placeholder poster preload
    profile prompt pubdate radiogroup readonly rel required rev reversed rows rowspan
    rules sandbox scheme scope scoped scrolling seamless selected sendreferer shape size
    sizes span spellcheck src srcdoc standby start step style summary tabindex target text
    title type usemap valign value valuetype version vlink vspace width wrap xml:lang
    xml:space xmlns""".split()

WML_ENTITIES = ["amp", "gt", "lt", "nbsp", "quot", "shy", "apos"]


def entity_sort_key(name):
    # Case-blind order; of two names equal but for case, the one with the lower-case
    # letter at the first difference comes first.
    return (name.lower(), [c.isupper() for c in name])


def entities():
    html4 = set(html.entities.name2codepoint)
    xhtml = html4 | {"apos"}
    html5 = {n.rstrip(";") for n in html.entities.html5}
    wml = set(WML_ENTITIES)
    masks = {}
    for n in html5 | xhtml | wml:
        m = 0
        if n in html4:
            m |= 0b111  # dialects 0..2
        if n in xhtml:
            m |= 0b1110000  # 4..6
        if n in html5:
            m |= 1 << 3
        if n in wml:
            m |= 0b1110000000  # 7..9
        masks[n] = m
    return [(n, masks[n]) for n in sorted(masks, key=entity_sort_key)]


HTML5_BIT = 1 << 3
# Void elements of HTML5 that the older tables do not have (no data package lists them).
HTML5_NEW_EMPTY = {"track"}


def html5_data(npm):
    script = os.path.join(HERE, "weblang", "html5-elements.mjs")
    return json.loads(subprocess.check_output(["node", script, npm]))


def merge_html5(tags, attrs, data):
    """The tag list with HTML5's bit set from the data (tags in no dialect left out) and
    the attribute list with HTML5's names added."""
    import weblang_attrs
    html5 = set(data["tags"])
    masks = {}
    for t, m in tags:
        masks[t] = (m | HTML5_BIT) if t in html5 else (m & ~HTML5_BIT)
    for t in html5 - set(masks):
        masks[t] = HTML5_BIT | (0x80000000 if t in HTML5_NEW_EMPTY else 0)
    merged = [(t, masks[t]) for t in sorted(masks) if masks[t] & 0x1FFF]
    names = set(attrs) | set(data["global"]) | set(weblang_attrs.HTML5_EXTRA_GLOBAL)
    for t in data["tags"]:
        names |= set(data["attributes"][t])
    return merged, sorted(names)


def attr_sets(tags, attrs, data):
    """Per attribute a list of 10 tag-index sets (dialects 0..9)."""
    import weblang_attrs
    return weblang_attrs.attribute_sets(tags, attrs, data)


def cstr(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        ROOT, "src", "weblang", "vmwebmltables_data.cpp")
    npm = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "npm")
    assert [t for t, _ in TAGS] == sorted(t for t, _ in TAGS)
    assert ATTRS == sorted(ATTRS)
    data = html5_data(npm)
    tags, attrs = merge_html5(TAGS, ATTRS, data)
    # The tag index + 1 must fit bits 0..7 of the range word; tag sets hold 192 tags.
    assert len(tags) <= 192
    names = [t for t, _ in tags]
    print("TagScript = %d, TagStyle = %d (vmwebmltables.h)"
          % (names.index("script"), names.index("style")))
    sets = attr_sets(tags, attrs, data)
    unique = []
    index = {}
    rows = []
    for a in attrs:
        row = []
        for d in range(10):
            key = frozenset(sets[a][d])
            if key not in index:
                index[key] = len(unique)
                unique.append(key)
            row.append(index[key])
        rows.append(row)
    ents = entities()

    o = []
    o.append("// Generated by scripts/gen-weblang-tables.py; do not edit.")
    o.append('#include "weblang/vmwebmltables.h"')
    o.append("")
    o.append("namespace vmweb {")
    o.append("")
    o.append("const TVmWebMLTag MLTags[] = {")
    for t, m in tags:
        o.append("    {%s, 0x%08Xu}," % (cstr(t), m))
    o.append("};")
    o.append("const int MLTagCount = %d;" % len(tags))
    o.append("")
    o.append("const std::string_view MLAttrNames[] = {")
    for a in attrs:
        o.append("    %s," % cstr(a))
    o.append("};")
    o.append("const int MLAttrCount = %d;" % len(attrs))
    o.append("const int AttrLanguage = %d;" % attrs.index("language"))
    o.append("")
    o.append("const TVmWebMLTagSet MLTagSets[] = {")
    for s in unique:
        w = [0, 0, 0]
        for t in s:
            w[t >> 6] |= 1 << (t & 63)
        o.append("    {{0x%016Xull, 0x%016Xull, 0x%016Xull}}," % tuple(w))
    o.append("};")
    o.append("const int MLTagSetCount = %d;" % len(unique))
    o.append("")
    o.append("const uint16_t MLAttrSets[][AttrDialects] = {")
    for a, row in zip(attrs, rows):
        o.append("    {%s}, // %s" % (", ".join(str(x) for x in row), a))
    o.append("};")
    o.append("")
    o.append("const TVmWebMLEntity MLEntities[] = {")
    for n, m in ents:
        o.append("    {%s, 0x%04X}," % (cstr(n), m))
    o.append("};")
    o.append("const int MLEntityCount = %d;" % len(ents))
    o.append("")
    o.append("} // namespace vmweb")
    with open(out_path, "w") as f:
        f.write("\n".join(o) + "\n")


if __name__ == "__main__":
    main()
