#!/usr/bin/env python3
"""Checks that beautified HTML renders as its original did, read the way a browser reads
it (html5lib). Reads a list of pairs, one a line: "<original> <formatted>", and prints one
line a pair: "ok" or "diff <what>".
- The tree: elements in their places, with their attributes (values byte for byte), and
  the text and comments between them with white-space runs collapsed and trimmed.
- The rendered text: text of the body's visible elements, white-space runs collapsed to
  one blank as "white-space: normal" does, blanks next to the edge of a block element or
  a <br> dropped, pre/textarea/listing/xmp text kept exactly.
- The contents of pre, textarea, script and style elements, byte for byte ("--raw") or,
  without it, those of pre and textarea only (scripts and styles may be beautified: the
  tree then leaves out their text).
Usage: html-rendered.py [--raw] <list>"""
import re
import sys

import html5lib

BLOCK = set("""address article aside blockquote body br caption col colgroup dd details dialog
dir div dl dt fieldset figcaption figure footer form frame frameset h1 h2 h3 h4 h5 h6 head
header hgroup hr html legend li link main menu meta nav noscript ol optgroup option p pre
script section style summary table tbody td template tfoot th thead title tr ul base center
listing plaintext xmp""".split())
HIDDEN = set("head script style template noscript title meta link base".split())
LITERAL = set("pre textarea listing xmp plaintext".split())
RAW = set("pre textarea listing xmp script style")
BREAK, LIT_OPEN, LIT_CLOSE = "\x00", "\x01", "\x02"
SPACE = re.compile(r"[ \t\n\r\f]+")


def read(text):
    return html5lib.parse(text, treebuilder="etree", namespaceHTMLElements=False)


def rendered(doc):
    pieces = []

    def add(text, literal):
        if not text:
            return
        if literal:
            pieces.append(LIT_OPEN + text.replace(" ", "\x03") + LIT_CLOSE)
        else:
            pieces.append(SPACE.sub(" ", text))

    def walk(el, literal):
        tag = el.tag if isinstance(el.tag, str) else None
        if tag is None or tag in HIDDEN:
            return
        block = tag in BLOCK
        if block:
            pieces.append(BREAK)
        inner = literal or tag in LITERAL
        add(el.text, inner)
        for child in el:
            walk(child, inner)
            add(child.tail, inner)
        if block:
            pieces.append(BREAK)

    walk(doc, False)
    text = "".join(pieces)
    text = re.sub(r" *\x00[ \x00]*", BREAK, text)
    text = re.sub(r"  +", " ", text)
    return text.strip(" " + BREAK).replace("\x03", " ")


def tree(doc, formatted=()):
    out = []

    def text(t):
        t = SPACE.sub(" ", t or "").strip()
        if t:
            out.append(("text", t))

    def walk(el):
        if not isinstance(el.tag, str):
            out.append(("comment", SPACE.sub(" ", el.text or "").strip()))
            return
        out.append(("start", el.tag, sorted(el.attrib.items())))
        if el.tag not in formatted:
            text(el.text)
        for child in el:
            walk(child)
            text(child.tail)
        out.append(("end", el.tag))

    walk(doc)
    return out


def raw_contents(doc, tags):
    out = []
    for el in doc.iter():
        if isinstance(el.tag, str) and el.tag in tags:
            out.append((el.tag, "".join(el.itertext())))
    return out


def first_difference(a, b):
    i = 0
    while i < len(a) and i < len(b) and a[i] == b[i]:
        i += 1
    return "at %d: %r / %r" % (i, a[max(0, i - 40):i + 40], b[max(0, i - 40):i + 40])


def compare(original, formatted, raw_tags):
    a, b = read(original), read(formatted)
    beautified = {"script", "style"} - raw_tags
    tree_a, tree_b = tree(a, beautified), tree(b, beautified)
    if tree_a != tree_b:
        for x, y in zip(tree_a, tree_b):
            if x != y:
                return "tree %r / %r" % (x, y)
        return "tree lengths %d / %d" % (len(tree_a), len(tree_b))
    ta, tb = rendered(a), rendered(b)
    if ta != tb:
        return "text " + first_difference(ta, tb)
    ra, rb = raw_contents(a, raw_tags), raw_contents(b, raw_tags)
    if ra != rb:
        for x, y in zip(ra, rb):
            if x != y:
                return "%s %s" % (x[0], first_difference(x[1], y[1]))
        return "raw element counts %d / %d" % (len(ra), len(rb))
    return None


def main():
    args = sys.argv[1:]
    raw_tags = {"pre", "textarea", "listing", "xmp"}
    if args and args[0] == "--raw":
        raw_tags |= {"script", "style"}
        args = args[1:]
    for line in open(args[0], encoding="utf-8"):
        parts = line.split()
        if len(parts) != 2:
            continue
        texts = []
        for name in parts:
            with open(name, encoding="utf-8", errors="surrogateescape") as f:
                texts.append(f.read())
        why = compare(texts[0], texts[1], raw_tags)
        print("diff " + why.replace("\n", " ")[:400] if why else "ok")


main()
