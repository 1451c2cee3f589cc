"""A small reader for the HTML 4.01 and XHTML 1.0 DTDs (SGML and XML forms) of Debian's
w3c-sgml-lib: elements, the attributes of each element, and general entity names.

Handles what those DTDs use: parameter entities (first definition wins, external ones
loaded from their system id or a known public id), comments inside declarations, and
INCLUDE/IGNORE marked sections.
"""
import os
import re

DTD_ROOT = "/usr/share/xml/w3c-sgml-lib/schema/dtd"

# The DTD files of each dialect number used by the markup tables.
DIALECT_DTDS = {
    0: "REC-html401-19991224/strict.dtd",
    1: "REC-html401-19991224/loose.dtd",
    2: "REC-html401-19991224/frameset.dtd",
    4: "REC-xhtml1-20020801/xhtml1-strict.dtd",
    5: "REC-xhtml1-20020801/xhtml1-transitional.dtd",
    6: "REC-xhtml1-20020801/xhtml1-frameset.dtd",
}

# External parameter entities named by public identifier only.
PUBLIC_IDS = {
    "-//W3C//DTD HTML 4.01 Transitional//EN": "loose.dtd",
}


class Dtd:
    def __init__(self, path):
        self.pe = {}         # parameter entity -> ("text", value) or ("file", path)
        self.elements = set()
        self.empty = set()   # elements declared EMPTY
        self.attrs = {}      # element -> set of attribute names
        self.entities = set()
        with open(path, encoding="latin-1") as f:
            self._process(f.read(), os.path.dirname(path))

    # --- text helpers ------------------------------------------------------------------
    @staticmethod
    def _strip_decl_comments(s):
        out = []
        i = 0
        quote = None
        while i < len(s):
            c = s[i]
            if quote:
                out.append(c)
                if c == quote:
                    quote = None
                i += 1
            elif c in "\"'":
                quote = c
                out.append(c)
                i += 1
            elif s.startswith("--", i):
                j = s.find("--", i + 2)
                i = len(s) if j < 0 else j + 2
                out.append(" ")
            else:
                out.append(c)
                i += 1
        return "".join(out)

    def _expand(self, s, depth=0):
        if depth > 20:
            return s

        def repl(m):
            name = m.group(1)
            ent = self.pe.get(name)
            if ent is None or ent[0] != "text":
                return " "
            return " " + self._expand(ent[1], depth + 1) + " "

        return re.sub(r"%([A-Za-z][A-Za-z0-9.\-_]*);?", repl, s)

    @staticmethod
    def _decl_end(text, i):
        quote = None
        while i < len(text):
            c = text[i]
            if quote:
                if c == quote:
                    quote = None
            elif c in "\"'":
                quote = c
            elif text.startswith("--", i) and not text.startswith("-->", i - 0):
                j = text.find("--", i + 2)
                if j < 0:
                    return len(text)
                i = j + 2
                continue
            elif c == ">":
                return i
            i += 1
        return len(text)

    @staticmethod
    def _tokens(s):
        return re.findall(r'"[^"]*"|\'[^\']*\'|\([^)]*\)|[^\s()"\']+', s)

    @staticmethod
    def _names(tok):
        tok = tok.strip()
        if tok.startswith("("):
            return [n.strip().lower() for n in re.split(r"[|,&]", tok.strip("()")) if n.strip()]
        return [tok.lower()]

    # --- declarations ------------------------------------------------------------------
    def _process(self, text, base):
        i = 0
        while i < len(text):
            if text.startswith("<!--", i):
                j = text.find("-->", i + 4)
                i = len(text) if j < 0 else j + 3
            elif text.startswith("<![", i):
                i = self._marked(text, i, base)
            elif text.startswith("<!", i):
                j = self._decl_end(text, i + 2)
                self._decl(text[i + 2:j], base)
                i = j + 1
            elif text[i] == "%":
                m = re.match(r"%([A-Za-z][A-Za-z0-9.\-_]*);?", text[i:])
                if m:
                    self._include(m.group(1), base)
                    i += m.end()
                else:
                    i += 1
            else:
                i += 1

    def _include(self, name, base):
        ent = self.pe.get(name)
        if ent is None:
            return
        if ent[0] == "file":
            if not os.path.exists(ent[1]):
                return  # entity sets the tables do not need
            with open(ent[1], encoding="latin-1") as f:
                self._process(f.read(), os.path.dirname(ent[1]))
        else:
            self._process(ent[1], base)

    def _marked(self, text, i, base):
        open_end = text.find("[", i + 3)
        keyword = self._expand(text[i + 3:open_end]).strip().upper()
        depth = 1
        j = open_end + 1
        while depth and j < len(text):
            if text.startswith("<![", j):
                depth += 1
                j += 3
            elif text.startswith("]]>", j):
                depth -= 1
                j += 3
            else:
                j += 1
        if "IGNORE" not in keyword:
            self._process(text[open_end + 1:j - 3], base)
        return j

    def _decl(self, body, base):
        body = self._strip_decl_comments(body)
        kw = body.split(None, 1)
        if not kw:
            return
        word = kw[0].upper()
        rest = kw[1] if len(kw) > 1 else ""
        if word == "ENTITY":
            self._entity(rest, base)
        elif word == "ELEMENT":
            toks = self._tokens(self._strip_decl_comments(self._expand(rest)))
            if toks:
                names = self._names(toks[0])
                self.elements.update(names)
                if "EMPTY" in toks[1:4]:
                    self.empty.update(names)
        elif word == "ATTLIST":
            self._attlist(self._strip_decl_comments(self._expand(rest)))

    def _entity(self, rest, base):
        toks = self._tokens(rest)
        if not toks:
            return
        if toks[0] == "%":
            name = toks[1]
            if name in self.pe:
                return  # the first definition holds
            args = toks[2:]
            if args and args[0].upper() in ("PUBLIC", "SYSTEM"):
                literals = [a[1:-1] for a in args[1:] if a[:1] in "\"'"]
                sysid = None
                if args[0].upper() == "SYSTEM" and literals:
                    sysid = literals[0]
                elif len(literals) > 1:
                    sysid = literals[1]
                elif literals:
                    sysid = PUBLIC_IDS.get(literals[0])
                if sysid:
                    self.pe[name] = ("file", os.path.join(base, os.path.basename(sysid)))
            elif args:
                self.pe[name] = ("text", args[-1][1:-1] if args[-1][:1] in "\"'" else args[-1])
        else:
            self.entities.add(toks[0])

    def _attlist(self, rest):
        toks = self._tokens(rest)
        if not toks:
            return
        elements = self._names(toks[0])
        attrs = []
        k = 1
        while k + 1 < len(toks):
            name = toks[k].lower()
            default = toks[k + 2] if k + 2 < len(toks) else "#IMPLIED"
            k += 3
            if default.upper() == "#FIXED":
                k += 1
            attrs.append(name)
        for e in elements:
            self.attrs.setdefault(e, set()).update(attrs)


def load(dialect):
    return Dtd(os.path.join(DTD_ROOT, DIALECT_DTDS[dialect]))
