#pragma once

#include "codeinsight/codedeclarationlookup.h"

#include <QByteArrayList>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class TCodeFileContainer;
class TCodeLineScanner;
class TCodeManager;
struct TCodeItem;

// The texts a class documentation block carries.
struct TCodeClassDocValues
{
    QString Package;
    QString Author;
    QString Copyright;
    QString Version;
    QString Access;
};

// A documentation block to write: its lines (indent included, no line breaks), to go
// before the 0-based line Line.
struct TCodeDocBlock
{
    int Line = 0;
    QStringList Lines;
};

// Moves between the declarations of the current file and writes documentation blocks for
// its functions and classes. Everything here reads the code manager's current file, which
// must be parsed from the lines given; positions are 0-based byte columns and lines. The
// caller writes the blocks (in the document's own line breaks, as one undo step).
class TCodeNavigator
{
public:
    explicit TCodeNavigator(TCodeManager &manager);

    // The nearest declaration of the kinds after (forward) or before the caret; false when
    // there is none. Equal positions do not count.
    bool FindDeclaration(TCodeItemKinds kinds, QPoint caret, bool forward, QPoint &target);

    // The block of the function or method whose declaration or body holds the caret.
    bool FunctionDocAt(const QByteArrayList &lines, int startKind, QPoint caret, bool simple,
                       TCodeDocBlock &block);
    // The block of the class whose declaration or body holds the caret.
    bool ClassDocAt(const QByteArrayList &lines, int startKind, QPoint caret,
                    const TCodeClassDocValues &values, TCodeDocBlock &block);
    // A block for every function and method (every class) of the file, last first, so that
    // writing them in this order keeps the earlier lines where they are.
    QList<TCodeDocBlock> AllFunctionDocs(const QByteArrayList &lines, int startKind, bool simple);
    QList<TCodeDocBlock> AllClassDocs(const QByteArrayList &lines, int startKind,
                                      const TCodeClassDocValues &values);

    // The same on a given parse result of lines (no lock taken).
    static bool FindDeclarationIn(const TCodeFileContainer *file, TCodeItemKinds kinds,
                                  QPoint caret, bool forward, QPoint &target);
    static bool FunctionDocIn(const TCodeFileContainer *file, const QByteArrayList &lines,
                              int startKind, QPoint caret, bool simple, TCodeDocBlock &block);
    static bool ClassDocIn(const TCodeFileContainer *file, const QByteArrayList &lines,
                           int startKind, QPoint caret, const TCodeClassDocValues &values,
                           TCodeDocBlock &block);
    static QList<TCodeDocBlock> AllFunctionDocsIn(const TCodeFileContainer *file,
                                                  const QByteArrayList &lines, int startKind,
                                                  bool simple);
    static QList<TCodeDocBlock> AllClassDocsIn(const TCodeFileContainer *file,
                                               const QByteArrayList &lines,
                                               const TCodeClassDocValues &values);

    // The @param type a default value suggests.
    static QString ParamTypeOf(const QByteArray &defaultValue);

private:
    struct TBody
    {
        QPoint Start; // x: byte column, y: line
        QPoint End;   // just after the closing brace (or the ";" of a body-less method)
        bool Returns = false;
    };
    static TBody ScanBody(TCodeLineScanner &scanner, const QByteArrayList &lines, int startKind,
                          const TCodeItem *item, bool returns);
    static const TCodeItem *ItemAt(const QByteArrayList &lines, int startKind, QPoint caret,
                                   const QList<const TCodeItem *> &candidates, TBody &body);
    static QStringList FunctionLines(const TCodeItem *item, bool simple, bool returns,
                                     const QString &indent);
    static QStringList ClassLines(const TCodeItem *item, const TCodeClassDocValues &values,
                                  const QString &indent);

    TCodeManager &Manager;
};
