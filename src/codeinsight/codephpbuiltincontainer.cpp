/*
 * Fills the container of built-in PHP names from two sources: tables compiled into the code and an
 * XML definition buffer. Construction adds only the fixed names. A load empties the container,
 * adds those names again, then the keywords of the requested PHP version, and last walks the
 * parsed XML tree into constants, functions and classes. Items come from the manager's AllocItem
 * and are filed in this container's lists or in the member lists of the class being read. When
 * parsing or reading throws ECodeError, the load falls back to the fixed names and keywords and
 * leaves the reason in LastError.
 */
#include "codeinsight/codephpbuiltincontainer.h"

#include "codeinsight/codeitemmanager.h"
#include "codeinsight/virtualxml.h"

#include "weblang/vmwebphpwordtable.h"

#include <QIODevice>

// Name and Mask index the generated arrays without a bounds check, so a caller must keep the index
// from 0 to Count - 1, as the loop in AddKeywords and the range test in ReadFunction do.
TCodePhpWordTable TCodePhpBuiltInContainer::WordTable = {
    VmWebPhpWordTable::WordCount,
    [](int index) { return QByteArray(VmWebPhpWordTable::names[index]); },
    [](int index) { return uint32_t(VmWebPhpWordTable::masks[index]); },
};

namespace {

// One row becomes a public function item with one parameter item for each word in params.
struct MagicMethod
{
    const char *name;
    const char *params; // blank-separated
    const char *description;
};

// Our own one-line summaries; several sentences stand on lines joined by CR LF.
const MagicMethod MagicMethods[] = {
    {"__construct", "",
     "Constructor: PHP 5 calls it on each newly created object.\r\n"
     "A parent constructor runs only when called explicitly through parent::__construct()."},
    {"__destruct", "",
     "Destructor: called when no reference to the object remains or at shutdown.\r\n"
     "A parent destructor runs only when called explicitly through parent::__destruct()."},
    {"__call", "name arguments",
     "Triggered when inaccessible methods are invoked in an object context.\r\n"
     "$name is the method's name, $arguments an array of the passed parameters."},
    {"__callStatic", "name arguments",
     "Triggered when inaccessible methods are invoked in a static context. (PHP 5.3.0)"},
    {"__get", "name", "__get() is utilized for reading data from inaccessible properties."},
    {"__set", "name value", "__set() is run when writing data to inaccessible properties."},
    {"__isset", "name",
     "Triggered by calling isset() or empty() on inaccessible properties. (PHP 5.1.0)"},
    {"__unset", "name", "Invoked when unset() is used on inaccessible properties. (PHP 5.1.0)"},
    {"__sleep", "",
     "Called before serialize(); returns an array with the names of the properties to "
     "serialize."},
    {"__wakeup", "",
     "Called after unserialize() to re-establish resources the object may have."},
    {"__toString", "",
     "The __toString method allows a class to decide how it will react when it is converted "
     "to a string."},
    {"__invoke", "obj", "Called when a script tries to call an object as a function. (PHP 5.3.0)"},
    {"__set_state", "an_array",
     "This static method is called for classes exported by var_export() since PHP 5.1.0."},
    {"__clone", "", "Called on the new copy made by clone, to change properties that need it."},
};

// Names are stored without the leading dollar sign.
const char *const SuperGlobals[] = {
    "HTTP_SERVER_VARS", "HTTP_GET_VARS", "HTTP_POST_VARS", "HTTP_COOKIE_VARS", "HTTP_POST_FILES",
    "HTTP_ENV_VARS", "HTTP_SESSION_VARS", "GLOBALS", "_SERVER", "_GET", "_POST", "_COOKIE",
    "_FILES", "_ENV", "_REQUEST", "_SESSION"};

// These go to a list of their own, apart from the version-dependent words that AddKeywords files
// under cplKeywords.
const char *const ClassKeywords[] = {"function", "var",     "const",  "public",  "protected",
                                     "private",  "static",  "final",  "abstract"};

// Stored without the leading "@".
const char *const PhpDocTags[] = {
    "abstract", "access",  "author",  "category", "copyright", "deprecated", "example",
    "final",    "filesource", "global", "ignore", "internal",  "license",    "link",
    "name",     "package", "param",   "return",   "see",       "since",      "static",
    "staticvar", "subpackage", "todo", "tutorial", "uses",     "var",        "version"};

const char *const SmartyTags[] = {
    "capture", "config_load", "foreach", "foreachelse", "if", "elseif", "else", "include",
    "include_php", "insert", "ldelim", "literal", "php", "section", "strip", "assign", "counter",
    "cycle", "debug", "eval", "fetch", "html_checkboxes", "html_image", "html_options",
    "html_radios", "html_select_date", "html_select_time", "html_table", "mailto", "math",
    "popup_init", "popup", "textformat"};

const char *const SmartyVariables[] = {
    "template_dir", "compile_dir", "config_dir", "plugins_dir", "debugging", "debug_tpl",
    "debugging_ctrl", "autoload_filters", "compile_check", "force_compile", "caching",
    "cache_dir", "cache_lifetime", "cache_handler_func", "cache_modified_check",
    "config_overwrite", "config_booleanize", "config_read_hidden", "config_fix_newlines",
    "default_template_handler_func", "php_handling", "security", "secure_dir",
    "security_settings", "trusted_dir", "left_delimiter", "right_delimiter", "compiler_class",
    "request_vars_order", "request_use_auto_globals", "error_reporting", "compile_id",
    "use_sub_dirs", "default_modifiers", "default_resource_type"};

const char *const SmartyMethods[] = {
    "append", "append_by_ref", "assign", "assign_by_ref", "clear_all_assign", "clear_all_cache",
    "clear_assign", "clear_cache", "clear_compiled_tpl", "clear_config", "config_load",
    "display", "fetch", "get_config_vars", "get_registered_object", "get_template_vars",
    "is_cached", "load_filter", "register_block", "register_compiler_function",
    "register_function", "register_modifier", "register_object", "register_outputfilter",
    "register_postfilter", "register_resource", "trigger_error", "template_exists",
    "unregister_block", "unregister_compiler_function", "unregister_function",
    "unregister_modifier", "unregister_outputfilter", "unregister_postfilter",
    "unregister_prefilter", "unregister_resource"};

// Parameter items are allocated with no list, so this chain is what ties them to their function.
// Callers pass them in declaration order.
void appendParam(TCodeItem *function, TCodeItem *param)
{
    param->Param.OwnerFunction = function;
    AppendCodeItemChain(function->Function.FirstParam, param);
}

// Text of an element: the raw text for a text element, else empty.
QByteArray textOf(const TVirtualXmlNode *node)
{
    // A null node gives an empty text, which ReadFunction relies on when it passes the first and
    // last child of a parameter element.
    return node && node->NodeType == 2 ? node->Text : QByteArray();
}

// Strips blanks and control bytes from both ends and keeps those inside: "\r\n Foo bar\t" has 11
// bytes, b stops at 3 and e at 10, leaving "Foo bar". A text of blanks only ends with b equal to e
// and gives an empty result. The uchar cast matters where char is signed: without it the bytes of
// non-ASCII UTF-8 characters would be negative and be trimmed too.
QByteArray trimControls(const QByteArray &text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && uchar(text[b]) < 33)
        ++b;
    while (e > b && uchar(text[e - 1]) < 33)
        --e;
    return text.mid(b, e - b);
}

} // namespace

TCodePhpBuiltInContainer::TCodePhpBuiltInContainer(TCodeItemManager *manager)
    : TCodePhpContainer(manager, 12)
{
    AddFixedItems();
}

TCodePhpBuiltInContainer::~TCodePhpBuiltInContainer()
{
    // The qualified call binds to this class's own Clear, and it runs while the base part of the
    // object is still alive.
    TCodePhpBuiltInContainer::Clear();
}

// Does not empty the container itself, so LoadFromBuffer calls Clear before each use.
void TCodePhpBuiltInContainer::AddFixedItems()
{
    TCodeItemManager *m = Manager;
    for (const char *name : SuperGlobals)
        m->AllocItem(name, cikVariable, true, NeedList(cplSuperGlobals));
    for (const MagicMethod &magic : MagicMethods) {
        TCodeItem *f = m->AllocItem(magic.name, cikFunction, true, NeedList(cplMagicMethods));
        f->Flags = cifPublic;
        SetCodeItemDescription(f, QString::fromUtf8(magic.description));
        // Splitting a text without words still yields one empty piece; the test below drops it, so
        // that no nameless parameter is made. "name arguments" yields two parameters in that
        // order.
        for (const QByteArray &p : QByteArray(magic.params).split(' ')) {
            if (!p.isEmpty())
                appendParam(f, m->AllocItem(p, cikParam, false, nullptr));
        }
    }
    for (const char *name : ClassKeywords)
        m->AllocItem(name, cikKeyword, true, NeedList(cplClassKeywords));
    for (const char *name : PhpDocTags)
        m->AllocItem(name, cikPhpDocTag, true, NeedList(cplPhpDocTags));
    // The three Smarty tables share one list and are told apart only by item kind. Names such as
    // "fetch" and "assign" stand in it both as a tag and as a method, so a lookup by name alone is
    // not enough.
    for (const char *name : SmartyTags)
        m->AllocItem(name, cikSmartyTag, true, NeedList(cplSmarty));
    for (const char *name : SmartyVariables)
        m->AllocItem(name, cikSmartyVariable, true, NeedList(cplSmarty));
    for (const char *name : SmartyMethods)
        m->AllocItem(name, cikSmartyMethod, true, NeedList(cplSmarty));
}

void TCodePhpBuiltInContainer::AddKeywords(int version)
{
    TCodeItemSortedList *keywords = NeedList(cplKeywords);
    keywords->SetCapacity(4401);
    // Version 0 tests bit 16 of the mask, every other value bit 17.
    const uint32_t versionBit = version == 0 ? (1u << 16) : (1u << 17);
    for (int i = 0; i < WordTable.Count; ++i) {
        const uint32_t mask = WordTable.Mask(i);
        // A word counts as a keyword only if the low four bits equal 1 and the version's bit is
        // set. A mask of 0x30001 passes for both versions, 0x20001 only for a nonzero version, and
        // 0x20002 for neither, since its low bits are 2.
        if ((mask & 0xF) == 1 && (mask & versionBit))
            Manager->AllocItem(WordTable.Name(i), cikKeyword, true, keywords);
    }
}

bool TCodePhpBuiltInContainer::LoadFromStream(QIODevice *stream, int version)
{
    // Reads from the stream's current position to its end. A null stream is handled as empty data,
    // so the old content is replaced in that case too.
    return LoadFromBuffer(stream ? stream->readAll() : QByteArray(), version);
}

// Returns false only when an ECodeError was caught; other exceptions pass through to the caller.
// LastError is cleared first, so after a successful load it is empty.
bool TCodePhpBuiltInContainer::LoadFromBuffer(const QByteArray &data, int version)
{
    LastError.clear();
    Clear();
    AddFixedItems();
    AddKeywords(version);
    bool ok = true;
    try {
        // The tree lives only inside this block, so items built from it must not keep pointers to
        // its nodes.
        TVirtualXML doc;
        doc.LoadFromBuffer(data);
        ReadDocument(doc.Root, version);
    } catch (const ECodeError &e) {
        // A damaged file must not leave half of its definitions: keep the fixed part only.
        LastError = e.Message();
        // Drops whatever ReadDocument had filed before the throw, then repeats the opening steps,
        // so the keywords of the requested version remain available after a failed load.
        Clear();
        AddFixedItems();
        AddKeywords(version);
        ok = false;
    }
    // Runs once for both outcomes, after the last item has been added.
    Pack();
    return ok;
}

// A root with another name than "p" is not an error: nothing is read from it and the load still
// reports success, with the fixed names and keywords in place.
void TCodePhpBuiltInContainer::ReadDocument(const TVirtualXmlNode *root, int version)
{
    if (root->Name != "p")
        return;
    // The same split as in AddKeywords: 0 selects one attribute, every other version the other.
    const QByteArray versionAttr = version == 0 ? "v4" : "v5";
    for (const TVirtualXmlNode *group = root->FirstChild; group; group = group->NextSibling) {
        // Only the first letter of a group's name decides how its children are read. An empty name
        // gives 0, which matches no branch, so the group is skipped.
        const char kind = group->Name.isEmpty() ? 0 : group->Name[0];
        for (const TVirtualXmlNode *n = group->FirstChild; n; n = n->NextSibling) {
            if (kind == 'c') {
                TCodeItem *c = Manager->AllocItem(textOf(n), cikConst, true,
                                                  NeedList(cplConstants));
                c->Flags = cifPublic;
            } else if (kind == 'f') {
                // Functions are the only definitions filtered by version; constants and classes
                // are taken for every version.
                if (TVirtualXML::GetAttribute(n, versionAttr) == "1")
                    ReadFunction(n, this, nullptr);
            } else if (kind == 'o') {
                ReadClass(n);
            }
        }
    }
}

// Builds one function or method in the target's function list; owner is null for a global
// function. Returns null when the node has no "n" child, and its description and parameters are
// then dropped.
TCodeItem *TCodePhpBuiltInContainer::ReadFunction(const TVirtualXmlNode *node,
                                                  TCodePhpContainer *target,
                                                  TCodePhpObjectContainer *owner)
{
    TCodeItem *function = nullptr;
    // "d" and "p" before "n" wait for the function item.
    QByteArray description;
    QList<const TVirtualXmlNode *> params;
    for (const TVirtualXmlNode *child = node->FirstChild; child; child = child->NextSibling) {
        const char kind = child->Name.isEmpty() ? 0 : child->Name[0];
        if (kind == 'n') {
            // The first name wins; a further "n" would otherwise allocate a second item.
            if (function)
                continue;
            QByteArray name;
            // Without an "i" attribute the index is -1 and the name is the element's own text.
            // With i="5" the name is word 5 of WordTable, so the definitions depend on the order
            // of that table. An index outside the table leaves the name empty.
            const int index = TVirtualXML::GetAttribute(child, "i", "-1").toInt();
            if (index != -1 && index >= 0 && index < WordTable.Count)
                name = WordTable.Name(index);
            else if (index == -1)
                name = textOf(child);
            function = Manager->AllocItem(name, cikFunction, false, target->NeedList(cplFunctions));
        } else if (kind == 'd') {
            // Decoding comes before trimming, so that blanks or control characters it produces at
            // the ends go too. If several "d" children occur, the last one counts.
            description = trimControls(DecodeXmlText(textOf(child)));
        } else if (kind == 'p') {
            params.append(child);
        }
    }
    if (!function)
        return nullptr;
    if (!description.isEmpty())
        SetCodeItemDescription(function, QString::fromUtf8(description));
    for (const TVirtualXmlNode *p : params) {
        // The item's name holds two texts joined by a blank: a first child "string" and a last
        // child "str" give "string str". Children between them are ignored.
        QByteArray name = textOf(p->FirstChild) + ' ' + textOf(p->LastChild);
        TCodeItem *param = Manager->AllocItem(name, cikParam, false, nullptr);
        param->Param.Optional = TVirtualXML::GetAttribute(p, "o") == "1";
        param->Param.ByRef = TVirtualXML::GetAttribute(p, "r") == "1";
        appendParam(function, param);
    }
    if (owner) {
        function->Function.OwnerClass = owner;
        function->Flags = TVirtualXML::GetAttribute(node, "s") == "1" ? cifPublic | cifStatic
                                                                        : cifPublic;
        // The shape test guards the cast: an interface's methods also arrive with an owner, but
        // constructors and the destructor are recorded only for classes.
        if (owner->Shape() == ClassShape) {
            auto *cls = static_cast<TCodePhpClassContainer *>(owner);
            // A method named like its class is the PHP 4 form of a constructor. A class may have
            // both forms, and each is then passed to AddConstructor.
            if (function->Name == "__construct" || function->Name == owner->GetOwnerName())
                cls->AddConstructor(function);
            else if (function->Name == "__destruct")
                cls->Destructor = function;
        }
    }
    return function;
}

void TCodePhpBuiltInContainer::ReadClass(const TVirtualXmlNode *node)
{
    // i="1" marks an interface; files without the mark list every class-like as a class.
    const bool interface = TVirtualXML::GetAttribute(node, "i") == "1";
    TCodeItem *cls = Manager->AllocItem(TVirtualXML::GetAttribute(node, "n"),
                                        interface ? cikInterface : cikClass, false,
                                        NeedList(interface ? cplInterfaces : cplClasses));
    // AllocItem must have set Members for both kinds by now. The cast goes to the common object
    // base, because the item may be an interface.
    auto *members = static_cast<TCodePhpObjectContainer *>(cls->Class.Members);
    for (const TVirtualXmlNode *group = node->FirstChild; group; group = group->NextSibling) {
        const char kind = group->Name.isEmpty() ? 0 : group->Name[0];
        for (const TVirtualXmlNode *n = group->FirstChild; n; n = n->NextSibling) {
            // Used for constants and variables; ReadFunction derives a method's flags itself from
            // the same attribute.
            const TCodeItemFlags flags = TVirtualXML::GetAttribute(n, "s") == "1"
                                             ? cifPublic | cifStatic
                                             : cifPublic;
            if (kind == 'c') {
                TCodeItem *c = Manager->AllocItem(textOf(n), cikConst, true,
                                                  members->NeedList(cplConstants));
                c->Const.OwnerClass = members;
                c->Flags = flags;
            } else if (kind == 'v') {
                TCodeItem *v = Manager->AllocItem(textOf(n), cikVariable, true,
                                                  members->NeedList(cplVariables));
                v->Variable.OwnerClass = members;
                v->Flags = flags;
            } else if (kind == 'f') {
                // The members container is passed twice: as the target whose list receives the
                // method, and as the owner that makes ReadFunction set flags and constructors. The
                // version attributes are not tested for methods.
                ReadFunction(n, members, members);
            }
        }
    }
}
