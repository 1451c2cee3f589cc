#!/usr/bin/env python3
"""Checks that beautified HTML reads as its original did. Reads a list of pairs, one a line:
"<original> <formatted> <folder>", and prints one line a pair: "ok" or "diff <what>".
What Python's html.parser reads must be the same: tags, attributes (values byte for byte:
a line break in a title or a value is part of it), comments, declarations and processing
instructions (white-space runs collapsed), and the text between them trimmed with
white-space runs collapsed. The contents of script and style
elements are written into <folder> as "<n>.orig.js" and "<n>.out.js" (".css" for
styles); every such pair is printed to standard error as "js <orig> <out>" or "css ...",
for the script and style checks.
Usage: html-equivalence.py <list>"""
import html.parser
import os
import re
import sys

SPACE = re.compile(r"\s+")


def collapse(text):
    return SPACE.sub(" ", text).strip()


class Reader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.events = []
        self.blocks = []  # (kind, text) of script and style contents
        self.text = []
        self.raw = None

    def flush(self):
        joined = collapse(" ".join(self.text))
        self.text = []
        if joined:
            self.events.append(("text", joined))

    def handle_starttag(self, tag, attrs):
        self.flush()
        self.events.append(("start", tag, attrs))
        if tag in ("script", "style"):
            self.raw = [tag, ""]

    def handle_startendtag(self, tag, attrs):
        self.flush()
        self.events.append(("startend", tag, attrs))

    def handle_endtag(self, tag):
        if self.raw is not None and tag == self.raw[0]:
            self.blocks.append((self.raw[0], self.raw[1]))
            self.raw = None
            self.events.append(("block", tag))
        else:
            self.flush()
        self.events.append(("end", tag))

    def handle_data(self, data):
        if self.raw is not None:
            self.raw[1] += data
        else:
            self.text.append(data)

    def handle_entityref(self, name):
        self.handle_data("&" + name + ";")

    def handle_charref(self, name):
        self.handle_data("&#" + name + ";")

    def handle_comment(self, data):
        self.flush()
        self.events.append(("comment", collapse(data)))

    def handle_decl(self, decl):
        self.flush()
        self.events.append(("decl", collapse(decl)))

    def handle_pi(self, data):
        self.flush()
        self.events.append(("pi", collapse(data)))

    def unknown_decl(self, data):
        self.flush()
        self.events.append(("unknown", collapse(data)))

    def read(self, text):
        self.feed(text)
        self.close()
        if self.raw is not None:
            self.blocks.append((self.raw[0], self.raw[1]))
        self.flush()
        return self


def main():
    counter = 0
    for line in open(sys.argv[1], encoding="utf-8"):
        parts = line.split()
        if len(parts) != 3:
            continue
        original, formatted, folder = parts
        with open(original, encoding="utf-8", errors="surrogateescape") as f:
            a = Reader().read(f.read())
        with open(formatted, encoding="utf-8", errors="surrogateescape") as f:
            b = Reader().read(f.read())
        if a.events != b.events:
            for i, (x, y) in enumerate(zip(a.events, b.events)):
                if x != y:
                    print("diff at event %d: %r / %r" % (i, x, y)[:400])
                    break
            else:
                print("diff event counts %d / %d" % (len(a.events), len(b.events)))
            continue
        if len(a.blocks) != len(b.blocks):
            print("diff script and style counts")
            continue
        for (kind, x), (_, y) in zip(a.blocks, b.blocks):
            counter += 1
            ext = "js" if kind == "script" else "css"
            names = []
            for role, text in (("orig", x), ("out", y)):
                name = os.path.join(folder, "%d.%s.%s" % (counter, role, ext))
                with open(name, "w", encoding="utf-8", errors="surrogateescape") as f:
                    f.write(text)
                names.append(name)
            sys.stderr.write("%s %s %s\n" % (ext, names[0], names[1]))
        print("ok")


main()
