/*
 * Reads one reference library at a time into a tree of nodes, searches that tree and works out
 * what inserting one of its nodes does to a document. Load sets the tree and the library number
 * together, and Search reads both, since the HTML library has its own rule for which nodes count.
 * Search gives each hit its level, and Insertion needs that level and the library number to choose
 * the text. Insertion touches no document itself: it returns a record for the caller to carry out.
 */
#include "panels/codelibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace {
struct CodeLibraryEntry
{
    const char *caption;
    const char *file;
};

// Looked up by TCodeLibrary::Index, so the rows must keep the order of that enum. The array bound
// refuses a row too many, but a row too few would compile and leave null pointers at the end.
constexpr CodeLibraryEntry kCodeLibraries[TCodeLibrary::Count] = {
    {"PHP", "codelib_php.xml"},       {"phpDocumentor", "codelib_phpdocumentor.xml"},
    {"Smarty", "codelib_smarty.xml"}, {"HTML", "codelib_html.xml"},
    {"CSS", "codelib_css.xml"},       {"JavaScript", "codelib_js.xml"},
    {"VBScript", "codelib_vb.xml"},   {"SQL", "codelib_sql.xml"},
    {"Perl", "codelib_perl.xml"},     {"Java", "codelib_java.xml"},
    {"C#", "codelib_csharp.xml"},     {"Python", "codelib_python.xml"},
    {"Ruby", "codelib_ruby.xml"},
};

// Smarty's paired tags, by their value in lower case: the opening and closing text.
struct SmartyWrap
{
    const char *value;
    const char *open;
    const char *close;
};

// Compared with the whole value of a node in lower case, so a value added here must be in lower
// case to be found. The opening text may differ from the value, as for {include}, which has no
// closing text.
constexpr SmartyWrap kSmartyWraps[] = {
    {"{capture}", "{capture}", "{/capture}"},
    {"{foreach}", "{foreach}", "{/foreach}"},
    {"{if}", "{if}", "{/if}"},
    {"{literal}", "{literal}", "{/literal}"},
    {"{php}", "{php}", "{/php}"},
    {"{section}", "{section}", "{/section}"},
    {"{strip}", "{strip}", "{/strip}"},
    {"{ldelim}{rdelim}", "{ldelim}", "{rdelim}"},
    {"{include}", "{include file=\"\"}", ""},
};

// Smarty tags that stand alone: written as they are.
constexpr const char *kSmartySingleTags[] = {
    "{config_load}", "{foreachelse}", "{elseif}",      "{else}",
    "{include_php}", "{insert}",      "{sectionelse}",
};

// The Smarty picture of the template basics (comment, variable).
constexpr int kSmartyBasicPicture = 11;

// With an empty close the text goes before the selection, which stays in the document;
// codeLibraryInsert would replace it.
TCodeLibraryInsertion codeLibraryWrap(const QString &open, const QString &close)
{
    TCodeLibraryInsertion result;
    result.Action = TCodeLibraryInsertion::Kind::Wrap;
    result.Open = open;
    result.Close = close;
    return result;
}

TCodeLibraryInsertion codeLibraryInsert(const QString &text)
{
    TCodeLibraryInsertion result;
    result.Action = TCodeLibraryInsertion::Kind::Insert;
    result.Open = text;
    return result;
}

TCodeLibraryInsertion smartyElement(const TVirtualTreeNode &node)
{
    if (node.ImageIndex == kSmartyBasicPicture) {
        if (node.Value.compare(QLatin1String("comment"), Qt::CaseInsensitive) == 0)
            return codeLibraryWrap(QStringLiteral("{* "), QStringLiteral(" *}"));
        if (node.Value.compare(QLatin1String("variable"), Qt::CaseInsensitive) == 0)
            return codeLibraryWrap(QStringLiteral("{$"), QStringLiteral("}"));
        // Any other node with this picture inserts nothing, and the None action also keeps
        // Insertion from setting Collapse.
        return {};
    }
    const QString lower = node.Value.toLower();
    for (const SmartyWrap &w : kSmartyWraps)
        if (lower == QLatin1String(w.value))
            return codeLibraryWrap(QString::fromUtf8(w.open), QString::fromUtf8(w.close));
    for (const char *tag : kSmartySingleTags)
        if (lower == QLatin1String(tag))
            return codeLibraryWrap(QLatin1String(tag), {});
    // A value such as "name()" is split around the selection: "name(" before it and ")" after it.
    if (node.Value.contains(QLatin1String("()"))) {
        QString name = node.Value;
        name.remove(QLatin1String("()"));
        return codeLibraryWrap(name + u'(', QStringLiteral(")"));
    }
    return codeLibraryWrap(node.Value, {});
}
} // namespace

QString TCodeLibrary::Caption(int index)
{
    return index >= 0 && index < Count ? QString::fromUtf8(kCodeLibraries[index].caption)
                                       : QString();
}

QString TCodeLibrary::FileName(int index)
{
    return index >= 0 && index < Count ? QString::fromUtf8(kCodeLibraries[index].file) : QString();
}

TCodeLibrary::LoadResult TCodeLibrary::Load(const QString &folder, int index)
{
    const QString path = QDir(folder).filePath(FileName(index));
    if (index < 0 || index >= Count || !QFileInfo(path).isFile())
        return LoadResult::Missing;
    // Nothing has changed up to here, so a missing file or a bad index leaves the earlier library
    // in use. From here on a faulty file replaces it too, with whatever nodes the reader filled
    // in.
    m_index = index;
    m_message.clear();
    QList<TVirtualTreeNode> nodes;
    const bool ok = LoadCodeLibraryTree(path, nodes, &m_message);
    m_nodes = std::move(nodes);
    if (!ok)
        return LoadResult::Faulty;
    if (m_nodes.isEmpty()) {
        m_message = QStringLiteral("error");
        return LoadResult::Faulty;
    }
    return LoadResult::Loaded;
}

// The hits point into m_nodes, so they must not be used after the next Load.
QList<TCodeLibraryHit> TCodeLibrary::Search(const QString &text) const
{
    QList<TCodeLibraryHit> hits;
    if (text.isEmpty())
        return hits;
    const bool html = m_index == Html;
    QSet<QString> taken;
    // Depth first in tree order, without recursion: the lists being walked and the
    // position in each.
    QList<std::pair<const QList<TVirtualTreeNode> *, qsizetype>> stack{{&m_nodes, 0}};
    while (!stack.isEmpty()) {
        // position refers into the stack, so it is advanced before the append below, which may
        // move the stack's storage. node refers into the tree and is not affected by that.
        auto &[list, position] = stack.last();
        if (position >= list->size()) {
            stack.removeLast();
            continue;
        }
        const TVirtualTreeNode &node = list->at(position++);
        // The stack holds one list per level on the way down, so with only the top-level list on
        // it the level is 0.
        const int level = int(stack.size()) - 1;
        // An HTML element counts when its first child has no children. Searching for "b" there
        // finds an element "table" at level 2 and its part "border" at level 3; in another library
        // only "border" would count.
        const bool leafLike =
            node.Children.isEmpty() || (html && node.Children.first().Children.isEmpty());
        if (leafLike && node.Value.contains(text, Qt::CaseInsensitive)) {
            const QString key = node.Value.toCaseFolded();
            if (!taken.contains(key)) {
                taken.insert(key);
                hits.append({&node, level});
            }
        }
        if (!node.Children.isEmpty())
            stack.append({&node.Children, 0});
    }
    return hits;
}

TCodeLibraryInsertion TCodeLibrary::Insertion(int index, const TVirtualTreeNode &node, int level,
                                              bool hasDocument)
{
    // Decided before the test for an open document, because a PHP function can still be looked up
    // without one.
    if (level == 2 && index == Php) {
        if (hasDocument)
            return codeLibraryWrap(node.Value.toLower() + u'(', QStringLiteral(")"));
        TCodeLibraryInsertion lookup;
        lookup.Action = TCodeLibraryInsertion::Kind::Lookup;
        lookup.Open = node.Value;
        return lookup;
    }
    // Everything else writes into the document, and categories insert nothing.
    if (!hasDocument || (level != 2 && level != 3))
        return {};
    TCodeLibraryInsertion result;
    if (level == 2) {
        switch (index) {
        case PhpDocumentor:
            return codeLibraryWrap(node.Value + u' ', {});
        case Smarty:
            result = smartyElement(node);
            result.Collapse = result.Action != TCodeLibraryInsertion::Kind::None;
            return result;
        case Html:
            result = codeLibraryInsert(node.Value.toLower());
            result.Collapse = true;
            return result;
        case Css:
            return codeLibraryInsert(node.Value + u':');
        case JavaScript:
        case VbScript:
            return codeLibraryWrap(node.Value + u'(', QStringLiteral(")"));
        case Perl:
        case Java:
        case CSharp:
        case Python:
        case Ruby:
            return codeLibraryInsert(node.Value);
        default:
            return {};
        }
    }
    // Only level 3 gets here. SQL has its insertable nodes at this level, which is why level 2
    // gives nothing for it.
    switch (index) {
    case Smarty:
        result = codeLibraryWrap(node.Value + QStringLiteral("=\""), QStringLiteral("\""));
        result.Collapse = true;
        return result;
    case Html:
        result =
            codeLibraryWrap(node.Value.toLower() + QStringLiteral("=\""), QStringLiteral("\""));
        result.Collapse = true;
        return result;
    case Sql:
        return codeLibraryInsert(node.Value);
    default:
        return {};
    }
}
