#!/usr/bin/env python3
"""Checks the markup tables in src/weblang/vmwebmltables_data.cpp against independent
sources and prints every difference:

- tags, empty elements and attributes of HTML 4.01 and XHTML 1.0 (Strict, Transitional,
  Frameset) against the DTDs of Debian's w3c-sgml-lib;
- entity names of every dialect against Python's html.entities (and HTML 4.01's against
  its DTD entity sets).

Differences that are expected are listed in EXPLAINED below with the reason; the script
exits with status 1 when any other difference shows up (tables edited by hand, or the
generator and the DTD reader drifting apart).

Usage: scripts/check-weblang-dtd.py [vmwebmltables_data.cpp]
"""
import html.entities
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import weblang_dtd  # noqa: E402

DIALECT_NAMES = {0: "HTML 4.01 Strict", 1: "HTML 4.01 Transitional",
                 2: "HTML 4.01 Frameset", 3: "HTML5", 4: "XHTML 1.0 Strict",
                 5: "XHTML 1.0 Transitional", 6: "XHTML 1.0 Frameset", 7: "WML 1.1",
                 8: "WML 1.2", 9: "WML 1.3"}

# Expected differences: (kind, dialects, name) -> reason. Kinds: "tag only in table",
# "tag only in DTD", "attribute only in DTD" (name "tag@attr" or "*@attr" for every tag),
# "attribute only in table".
EXPLAINED = {
    ("tag only in table", "4 5 6", "xml"):
        'the XML declaration "<?xml ...?>" is lexed as a processing-instruction tag; no '
        "DTD declares it",
    ("attribute only in table", "4 5 6", "xml@version"):
        'pseudo-attributes of the XML declaration, which no DTD declares',
    ("attribute only in table", "4 5 6", "xml@encoding"):
        'pseudo-attributes of the XML declaration, which no DTD declares',
}
# DTD attributes that the fixed attribute list leaves out: the list's indexes are part of
# the range-word contract, so it is not extended.
NOT_IN_LIST_REASON = ("not in the fixed attribute list (its indexes are handed to other "
                      "modules); the lexer marks it as an undefined key")


def read_tables(path):
    text = open(path).read()
    tags = re.findall(r'^\s+\{"([^"]+)", 0x([0-9A-F]{8})u\},$', text, re.M)
    tags = [(n, int(m, 16)) for n, m in tags]
    body = text[text.index("MLAttrNames[]"):text.index("MLAttrCount")]
    attrs = re.findall(r'^\s+"([^"]+)",$', body, re.M)
    sets_body = text[text.index("MLTagSets[]"):text.index("MLTagSetCount")]
    sets = []
    for w in re.findall(r"\{\{0x([0-9A-F]+)ull, 0x([0-9A-F]+)ull, 0x([0-9A-F]+)ull\}\}",
                        sets_body):
        v = [int(x, 16) for x in w]
        sets.append({i for i in range(192) if (v[i >> 6] >> (i & 63)) & 1})
    rows = re.findall(r"^\s+\{([0-9, ]+)\}, // (\S+)$", text, re.M)
    attr_sets = {name: [sets[int(x)] for x in row.split(",")] for row, name in rows}
    ents = re.findall(r'^\s+\{"([^"]+)", 0x([0-9A-F]{4})\},$', text, re.M)
    ents = {n: int(m, 16) for n, m in ents}
    return tags, attrs, attr_sets, ents


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(HERE), "src", "weblang", "vmwebmltables_data.cpp")
    tags, attrs, attr_sets, ents = read_tables(path)
    names = [t for t, _ in tags]
    mask = dict(tags)
    attr_list = set(attrs)
    found = {}  # (kind, name) -> set of dialects

    def note(kind, d, name):
        found.setdefault((kind, name), set()).add(d)

    for d in sorted(weblang_dtd.DIALECT_DTDS):
        dtd = weblang_dtd.load(d)
        table_tags = {t for t in names if mask[t] & (1 << d)}
        for t in sorted(table_tags - dtd.elements):
            note("tag only in table", d, t)
        for t in sorted(dtd.elements - table_tags):
            note("tag only in DTD", d, t)
        for t in sorted(table_tags & dtd.elements):
            if bool(mask[t] & (1 << 31)) != (t in dtd.empty):
                note("empty-element flag differs", d, t)
        for t in sorted(table_tags):
            dtd_attrs = dtd.attrs.get(t, set())
            tag_index = names.index(t)
            table_attrs = {a for a in attrs if tag_index in attr_sets[a][d]}
            for a in sorted(dtd_attrs - table_attrs):
                note("attribute only in DTD", d, "%s@%s" % (t, a))
            for a in sorted(table_attrs - dtd_attrs):
                note("attribute only in table", d, "%s@%s" % (t, a))
        if d == 0:
            for e in sorted(dtd.entities ^ {n for n, m in ents.items() if m & 1}):
                note("entity differs from the DTD", d, e)

    # Entities against Python's html.entities.
    html4 = set(html.entities.name2codepoint)
    html5 = {n.rstrip(";") for n in html.entities.html5}
    expect = {0: html4, 1: html4, 2: html4, 3: html5, 4: html4 | {"apos"},
              5: html4 | {"apos"}, 6: html4 | {"apos"},
              7: {"amp", "gt", "lt", "nbsp", "quot", "shy", "apos"}}
    expect[8] = expect[9] = expect[7]
    for d, want in expect.items():
        have = {n for n, m in ents.items() if m & (1 << d)}
        for e in sorted(have ^ want):
            note("entity differs from html.entities", d, e)

    unexplained = 0
    for (kind, name), dialects in sorted(found.items()):
        ds = " ".join(str(d) for d in sorted(dialects))
        reason = EXPLAINED.get((kind, ds, name))
        if reason is None and kind == "attribute only in DTD":
            attr = name.split("@", 1)[1]
            if attr not in attr_list:
                reason = NOT_IN_LIST_REASON
        where = ", ".join(DIALECT_NAMES.get(d, str(d)) for d in sorted(dialects))
        if reason:
            print("explained: %s: %s (%s): %s" % (kind, name, where, reason))
        else:
            unexplained += 1
            print("DIFFERENCE: %s: %s (%s)" % (kind, name, where))
    print("%d unexplained difference(s)" % unexplained)
    return 1 if unexplained else 0


if __name__ == "__main__":
    sys.exit(main())
