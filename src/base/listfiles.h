#pragma once

#include "base/damagedfiles.h"
#include "base/passwordcipher.h"

#include <QList>
#include <QString>
#include <QStringList>

// Rows of a list view: the caption, then the sub-items in column order.
using TListRows = QList<QStringList>;

enum class TListLoadResult {
    Missing, // no file: the rows are left as they were
    Loaded,
    Damaged // not well-formed: moved aside, the rows are left as they were
};

// "database.xml" (root "db"): name; server, user name, password, database, port.
// Passwords are stored enciphered; the file is readable by its owner only.
bool SaveDatabaseConnections(const TListRows &rows, const QString &folder, const QString &fileName,
                             const TPasswordCipher &cipher, QString *error = nullptr);
TListLoadResult LoadDatabaseConnections(TListRows &rows, const QString &folder,
                                        const QString &fileName, const TPasswordCipher &cipher,
                                        TDamagedFiles *damaged = nullptr);
// "applications.xml" (root "application"): name; application, parameters.
bool SaveApplicationList(const TListRows &rows, const QString &folder, const QString &fileName,
                         QString *error = nullptr);
TListLoadResult LoadApplicationList(TListRows &rows, const QString &folder, const QString &fileName,
                                    TDamagedFiles *damaged = nullptr);
// "autocomplete.xml" (root "autocomplete"): name; result.
bool SaveAutocompleteList(const TListRows &rows, const QString &folder, const QString &fileName,
                          QString *error = nullptr);
TListLoadResult LoadAutocompleteList(TListRows &rows, const QString &folder,
                                     const QString &fileName, TDamagedFiles *damaged = nullptr);

// "AutoCorrect.dat": one entry a line, the original, a tab, the correction. Read in
// UTF-8, else in the 8-bit code page, as the other state files. Damaged: a line
// without a tab after its original or with control characters (not this file's
// text), or UTF-8 cut inside its last character. Lines get the file's lines.
TFileRead ReadAutoCorrectLines(const QString &path, QStringList *lines, QString *reason = nullptr);

// One node of the code-library tree with its children.
struct TVirtualTreeNode
{
    QString Value;
    int ImageIndex = 0;
    int SelectedIndex = 0;
    int StateIndex = 0;
    QList<TVirtualTreeNode> Children;
};

// Reads a code-library file: each child element of the document element is a
// top-level node, nested elements are child nodes; attributes "value",
// "imageindex", "stateindex", "selectedindex". Returns false with a message when
// the file has no document element ("error") or an element lacks a whole-number
// attribute; the nodes read before the fault stay in Nodes.
bool LoadCodeLibraryTree(const QString &fileName, QList<TVirtualTreeNode> &nodes,
                         QString *message = nullptr);

// Display of a code-library node; Node is null for the search-results root.
QString CodeLibraryNodeText(const TVirtualTreeNode *node);
QString CodeLibraryNodeStaticText(const TVirtualTreeNode *node, int childCount);
int CodeLibraryImageIndex(const TVirtualTreeNode *node, bool selectedImage);
