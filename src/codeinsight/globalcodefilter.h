#pragma once

#include "codeinsight/api/icodeinsightservices.h"
#include "codeinsight/codedeclarationlookup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The logic of the declaration list: which declarations a search text, a file text and
// the kind boxes let through, and how a row reads and sorts.
class TGlobalCodeFilter
{
public:
    // Bits of the kind boxes: functions, classes and interfaces, constants, variables,
    // namespaces, JavaScript, CSS.
    enum : uint8_t {
        ffFunctions = 1,
        ffClasses = 2,
        ffConstants = 4,
        ffVariables = 8,
        ffNamespaces = 16,
        ffJavaScript = 32,
        ffCss = 64,
        ffAll = 127,
    };

    static TCodeItemKinds FilterFlagsToItemKinds(uint8_t flags);
    // "Class::name" for members, the name otherwise.
    static QString DisplayName(const TCodeDeclaration &item);
    static QString KindText(int kind);
    // The picture of a row's name (the explorer's positions): 6 functions, 8 variables
    // and constants, 5 classes and interfaces, -1 none.
    static int ImageIndex(int kind);
    // "file [Ln 3: Col 7]", with "; Namespace: ns" for an item in a namespace.
    static QString LocationText(const TCodeDeclaration &item);
    // The distinct file names of the items, sorted.
    static QStringList FileNames(const QList<TCodeDeclaration> &items);
    // The indexes of the items shown, in the items' order.
    static QList<int> Rows(const QList<TCodeDeclaration> &items, uint8_t flags,
                           const QString &search, const QString &file);
    // Compares two items by column 0 (display name), 1 (location) or 2 (kind text), the
    // letters a to z as A to Z.
    static int Compare(const TCodeDeclaration &a, const TCodeDeclaration &b, int column);
    // Upper case of the letters a to z only.
    static QString UpperAscii(const QString &text);
};

// The items of one list prepared once, so that each key filters flat arrays: the upper-case
// display names in one buffer, the files by number. Keeps a shared copy of the items.
class TGlobalCodeFilterIndex
{
public:
    void Reset(const QList<TCodeDeclaration> &items);
    int Count() const { return int(m_kind.size()); }
    // The distinct file names of the items, sorted.
    const QStringList &FileNames() const { return m_fileNames; }

    // The indexes of the items shown (the filters of TGlobalCodeFilter::Rows). Without a
    // column order the best match comes first: the name equal to the search text, then
    // names starting with it, then the rest; classes before members within each, then the
    // items' order. With order (from SortOrder), the rows follow it.
    QList<int> Rows(uint8_t flags, const QString &search, const QString &file,
                    const std::vector<int> *order = nullptr) const;
    // Every item's index sorted by a column as TGlobalCodeFilter::Compare sorts, stable;
    // the keys are made once per item.
    std::vector<int> SortOrder(int column, bool descending) const;

private:
    QStringView UpperDisplay(int i) const
    {
        return QStringView(m_names).mid(m_start[size_t(i)],
                                        m_start[size_t(i) + 1] - m_start[size_t(i)]);
    }

    QList<TCodeDeclaration> m_items;
    QString m_names;
    std::vector<qsizetype> m_start;
    // Where the item's own name starts in its display name ("Class::" before it).
    std::vector<uint16_t> m_nameAt;
    std::vector<uint8_t> m_kind;
    std::vector<int> m_file;
    QStringList m_fileUpper;
    QStringList m_fileNames;
};
