"""Which attributes each tag takes, per markup dialect, for gen-weblang-tables.py.

HTML 4.01 and XHTML 1.0 (dialects 0..2 and 4..6) are read from their DTDs; WML 1.1..1.3
(dialects 7..9) are written out below from their element definitions. HTML5 (dialect 3)
takes the attributes of the npm data (html-element-attributes) less the ones HTML 4.01
already deprecated on that element (in its Transitional DTD but not in its Strict one),
except those the HTML standard defines again (HTML5_REINSTATED), with the event handler
attributes and "role" on every element; "data-*" and "aria-*"
names are accepted by the lexer itself. The "xml" declaration tag takes version and
encoding wherever it exists.
"""
import weblang_dtd

HTML5_EVENTS = """onabort onblur oncanplay oncanplaythrough onchange onclick oncontextmenu
    ondblclick ondrag ondragend ondragenter ondragleave ondragover ondragstart ondrop
    ondurationchange onemptied onended onerror onfocus onformchange onforminput oninput
    oninvalid onkeydown onkeypress onkeyup onload onloadeddata onloadedmetadata onloadstart
    onmousedown onmousemove onmouseout onmouseover onmouseup onmousewheel onpause onplay
    onplaying onprogress onratechange onreadystatechange onscroll onseeked onseeking
    onselect onshow onstalled onsubmit onsuspend ontimeupdate onvolumechange
    onwaiting""".split()

# On every HTML5 element besides the data's global attributes: the WAI-ARIA role.
HTML5_EXTRA_GLOBAL = ["role"]

# Deprecated by HTML 4.01 (or on an element only its Transitional DTD has) but conforming
# in the HTML standard, so not taken away with the rest of the deprecated ones.
HTML5_REINSTATED = {
    "a": ["target"],
    "area": ["target"],
    "base": ["target"],
    "form": ["target"],
    "iframe": ["height", "name", "src", "width"],
    "li": ["value"],
    "ol": ["start", "type"],
}

# Besides the data: the XML namespace declaration of HTML5 written with XML rules.
HTML5_EXTRA = {"html": ["xmlns"]}

HTML5_BODY_EVENTS = """onafterprint onbeforeprint onbeforeunload onhashchange onmessage
    onoffline ononline onpagehide onpageshow onpopstate onredo onresize onstorage onundo
    onunload""".split()

# WML: per element the attributes and the first WML dialect (7 = 1.1, 8 = 1.2, 9 = 1.3)
# that has them. Every element also takes id and class (and xml:lang where given).
_CORE = [("id", 7), ("class", 7)]
_LANG = [("xml:lang", 7)]


def _w(spec, lang=True):
    out = list(_CORE) + (list(_LANG) if lang else [])
    for item in spec.split():
        name, _, since = item.partition("@")
        out.append((name, int(since) if since else 7))
    return out


WML = {
    "wml": _w(""),
    "head": _w("", lang=False),
    "template": _w("onenterforward onenterbackward ontimer", lang=False),
    "access": _w("domain path", lang=False),
    "meta": _w("http-equiv name forua content scheme", lang=False),
    "card": _w("title newcontext ordered onenterforward onenterbackward ontimer"),
    "do": _w("type label name optional"),
    "onevent": _w("type", lang=False),
    "postfield": _w("name value", lang=False),
    "go": _w("href sendreferer method accept-charset enctype@8 cache-control@8", lang=False),
    "prev": _w("", lang=False),
    "refresh": _w("", lang=False),
    "noop": _w("", lang=False),
    "setvar": _w("name value", lang=False),
    "select": _w("title name value iname ivalue multiple tabindex"),
    "optgroup": _w("title"),
    "option": _w("value title onpick"),
    "input": _w("name type value format emptyok size maxlength tabindex title accesskey@8"),
    "fieldset": _w("title"),
    "timer": _w("name value", lang=False),
    "img": _w("alt src localsrc vspace hspace align height width"),
    "anchor": _w("title accesskey@8"),
    "a": _w("href title accesskey@8"),
    "table": _w("title align columns"),
    "tr": _w("", lang=False),
    "td": _w(""),
    "em": _w(""), "strong": _w(""), "b": _w(""), "i": _w(""), "u": _w(""),
    "big": _w(""), "small": _w(""),
    "p": _w("align mode"),
    "br": _w("", lang=False),
    "pre": _w("xml:space"),
}

XML_DECL = ["version", "encoding"]


def attribute_sets(tags, attrs, html5):
    names = [t for t, _ in tags]
    index = {t: i for i, t in enumerate(names)}
    masks = dict(tags)
    attr_set = set(attrs)
    sets = {a: [set() for _ in range(10)] for a in attrs}

    def add(attr, tag, dialect):
        if attr in attr_set and tag in index and masks[tag] & (1 << dialect):
            sets[attr][dialect].add(index[tag])

    dtds = {}
    for d in weblang_dtd.DIALECT_DTDS:
        dtd = dtds[d] = weblang_dtd.load(d)
        for tag, tag_attrs in dtd.attrs.items():
            for a in tag_attrs:
                add(a, tag, d)

    for tag, mask in tags:
        if not mask & (1 << 3):
            continue
        deprecated = dtds[1].attrs.get(tag, set()) - dtds[0].attrs.get(tag, set())
        deprecated -= set(HTML5_REINSTATED.get(tag, []))
        own = set(html5["attributes"].get(tag, [])) - deprecated
        events = HTML5_EVENTS + (HTML5_BODY_EVENTS if tag == "body" else [])
        for a in (html5["global"] + HTML5_EXTRA_GLOBAL + events + sorted(own)
                  + HTML5_EXTRA.get(tag, [])):
            add(a, tag, 3)

    for tag, spec in WML.items():
        for a, since in spec:
            for d in range(since, 10):
                add(a, tag, d)

    for d in range(10):
        for a in XML_DECL:
            add(a, "xml", d)
    return {a: [sorted(s) for s in sets[a]] for a in attrs}
