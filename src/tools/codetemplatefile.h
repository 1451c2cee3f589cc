#pragma once

#include "tools/codetemplatenode.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The XML file of a templates or snippets tree: root "codeTemplates", its
// "childs", and below one "node" per tree node (attributes "name", "isFolder",
// "hlType"; elements "data" and "childs").
class TCodeTemplateFile
{
public:
    // The nodes of a file's top level with their subtrees. Raises
    // ECodeTemplateError when the text is not XML or its root is not
    // "codeTemplates".
    static TCodeTemplateNodes Parse(const QByteArray &xml);
    // Parse of a whole file; a file that cannot be read raises too.
    static TCodeTemplateNodes Load(const QString &fileName);

    // A document whose top level is the given nodes, each with its subtree.
    static QByteArray Write(const std::vector<const TCodeTemplateNode *> &topLevel);
    // Writes through a save file (the old file stays whole on failure); raises
    // ECodeTemplateError with the system's reason.
    static void Save(const QString &fileName, const QByteArray &xml);

    // The text split at any line break and joined with CR LF, without a break
    // after the last line.
    static QString JoinLines(const QString &text);
};
