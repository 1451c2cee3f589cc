#pragma once

#include "base/listfiles.h"

#include <QList>
#include <QString>

// A node the library search found, with the level it has in its library (0 for
// top-level nodes); the level decides what inserting it does.
struct TCodeLibraryHit
{
    const TVirtualTreeNode *Node = nullptr;
    int Level = 0;
};

// What inserting a library node does to the active document.
struct TCodeLibraryInsertion
{
    enum class Kind {
        None,   // nothing
        Wrap,   // Open before the selection, Close after it
        Insert, // Open replaces the selection
        Lookup  // Open is looked up in the PHP manual
    };
    Kind Action = Kind::None;
    QString Open;
    QString Close;
    // The node is collapsed again afterwards, so the double click that inserted it
    // does not leave it open.
    bool Collapse = false;
};

// One of the read-only reference libraries of the "Code Libraries" panel: a tree
// read from "Data/Libraries" whose levels 0 and 1 are categories, level 2 the
// language's elements and level 3 their parts.
class TCodeLibrary
{
public:
    // In the order of the panel's combo box.
    enum Index {
        Php,
        PhpDocumentor,
        Smarty,
        Html,
        Css,
        JavaScript,
        VbScript,
        Sql,
        Perl,
        Java,
        CSharp,
        Python,
        Ruby,
        Count
    };
    enum class LoadResult {
        Loaded,
        Missing, // no file: the library loaded before stays
        Faulty   // the file holds no node or is damaged: Message says why
    };

    static QString Caption(int index);
    static QString FileName(int index);

    // Reads library index from folder (which holds the "codelib_*.xml" files).
    LoadResult Load(const QString &folder, int index);
    // Why the last load was faulty ("error" for a file without nodes).
    QString Message() const { return m_message; }
    int Index() const { return m_index; }
    const QList<TVirtualTreeNode> &Nodes() const { return m_nodes; }

    // The nodes whose value contains text, ignoring case, in tree order, each value
    // once (ignoring case). Only leaves count, and in the HTML library also the
    // elements whose first part is a leaf. Empty for an empty text.
    QList<TCodeLibraryHit> Search(const QString &text) const;

    // What inserting node, found at level in library index, does; hasDocument tells
    // whether a document is open.
    static TCodeLibraryInsertion Insertion(int index, const TVirtualTreeNode &node, int level,
                                           bool hasDocument);

private:
    QList<TVirtualTreeNode> m_nodes;
    int m_index = Php;
    QString m_message;
};
