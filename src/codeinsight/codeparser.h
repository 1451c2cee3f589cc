#pragma once

#include "codeinsight/codeitem.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_set>
#include <vector>

class TCodeItemManager;
class TCodeFileContainer;
class TCodePhpContainer;
class TCodePhpFileContainer;
class TCodePhpObjectContainer;
class TCodePhpClassContainer;
class TVmWebBase;
class TVmWebEngine;
class TVmWebHtmlSyn;
class TVmWebLines;

// The end of the lines met inside PHP code; ends the scan, keeping what was found.
class ECodeUnexceptedEndOfFile : public ECodeError
{
public:
    ECodeUnexceptedEndOfFile() : ECodeError(QStringLiteral("Unexcepted end of file!")) {}
};

// Turns the lines of one file into the code model: PHP declarations, JavaScript variables
// and functions, CSS ids, classes and colours. A single forward pass over the tokens of a
// web highlighter that reacts to a few keywords and symbols; no syntax tree. Positions in the
// items are 1-based: X is the byte column in the UTF-8 line + 1, Y the line + 1.
class TCodeParser
{
public:
    // Start kinds of Parse.
    enum { StartMarkup = 0, StartCss = 1, StartJs = 2, StartPhp = 3 };

    explicit TCodeParser(TCodeItemManager *manager);
    ~TCodeParser();
    TCodeParser(const TCodeParser &) = delete;
    TCodeParser &operator=(const TCodeParser &) = delete;

    bool Parse(const TVmWebLines &lines, TCodeFileContainer *file, int startKind);
    // The PHP words recognised: 0 those of PHP 4, 1 those of the newest PHP.
    void SetPhpVersion(int version);
    int PhpVersion() const;

    // Not noexcept, so that the set keeps each name's hash: without it a lookup hashed
    // every name of the bucket's chain again.
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(QByteArrayView text) const { return CodeTextHash(text); }
    };
    struct TextEqual
    {
        using is_transparent = void;
        bool operator()(QByteArrayView a, QByteArrayView b) const noexcept { return a == b; }
    };
    using TSharedTexts = std::unordered_set<QByteArray, TextHash, TextEqual>;

    TCodeItemManager *Manager;
    TVmWebBase *ExternalHighlighter = nullptr;
    // When set, the names of every file parsed are shared through it rather than through
    // a set of the file's own: a project's files repeat their names, and a worker that
    // reads many of them makes each name once.
    TSharedTexts *SharedPool = nullptr;
    // Off for a file whose locals are dropped after the parse (a file no editor shows):
    // the variables of the bodies TCodeFileContainer::DropLocals drops are then not made.
    bool KeepLocals = true;

private:
    // raw tokens; with passBlanks, the blanks of PHP code before the next token make none
    bool Next(bool passBlanks = false);
    // Next at the end of a line: the next line, or the end of the file.
    bool NextLine(bool passBlanks = false);
    // With passBlanks, the blanks that start a line of code make no token.
    bool LoadLine(bool passBlanks = false);
    int Kind() const;
    QByteArray Text() const;
    // The token's text shared with every equal name of the file read so far: members,
    // parameters and locals repeat a few names thousands of times in a large file.
    QByteArray SharedText() { return Shared(View()); }
    QByteArray Shared(QByteArrayView text);
    QByteArrayView View() const;
    int X() const;
    int Y() const { return LineIndex + 1; }
    char CharAfter() const;
    char CharBefore() const;
    bool IsPhpLanguage() const;
    bool IsSym(const char *symbol) const;
    bool IsKey(const char *keyword) const;
    // A word that is a keyword in the newest PHP and a plain name in older ones
    // ("trait", "enum", "readonly").
    bool IsLaterKeyword(const char *word) const;
    bool IsDollar() const;
    bool IsIdentLike() const;
    bool ClosedString() const;

    // PHP
    bool Step(bool softEnd = false);
    bool Advance(bool softEnd);
    void ConsumeQualified();
    void SkipHeredoc();
    void SkipExpression();
    bool EndsExpression(int &depth, bool semicolon) const;
    void PhpScan();
    void Modifiers();
    void Variables(TCodeItemFlags flags);
    void Constants(TCodeItemFlags flags);
    void Function(TCodeItemFlags flags);
    bool ReadParam(TCodeItem *function, int index);
    QByteArray SkipReturnType();
    void Class(uint8_t classKind, int typeKind);
    void AddEnumMembers(TCodePhpClassContainer *members);
    static bool DocTypeIsPrecise(const QByteArray &type);
    void Interface();
    bool ReadHeritage(TCodePhpObjectContainer *members);
    void Include(uint8_t kind);
    void Global();
    void Foreach();
    // A variable of the scope in hand; in a dropped body, a scratch record.
    TCodeItem *NewVariable(QByteArrayView name);
    void Catch();
    void Namespace();
    void Use();
    void Define();
    void ClassAlias();
    // A class named by a call's argument, a string or "Name::class", fully qualified
    // without the leading "\"; the token after it is current. Empty for anything else.
    QByteArray ClassNameArgument(int x, int y);
    void ReadDoc();
    // The text of the last doc comment, trimmed, and forgotten.
    QByteArray TakeDoc();
    // The text of the last doc comment as the item's description.
    void TakeDocInto(TCodeItem *item);
    QByteArray QualifiedText() const;
    void AppendQualifiedText(QByteArray &text) const;
    QByteArray ReadType();
    QByteArray ReadChain(const QByteArray &head);
    void TraitUse();
    void ApplyPropertyRule(TCodeItem *cls, const QString &doc);
    void Push(TCodePhpContainer *container);
    void Pop();
    bool InClass() const;
    bool InObject() const;
    void SetCurrent(TCodePhpContainer *container);
    TCodePhpFileContainer *PhpFile() const;

    // CSS and JavaScript
    void CssStep();
    bool JsStep();
    void JsScan();
    void JsFunction(const QByteArray &name, int x, int y);
    bool IsEsSym(const char *symbol) const;

    std::unique_ptr<TVmWebEngine> OwnEngine;
    std::unique_ptr<TVmWebHtmlSyn> OwnHighlighter;
    const TVmWebLines *Lines = nullptr;
    TVmWebBase *Highlighter = nullptr;
    // The highlighter's engine, driven directly token by token; null without one.
    TVmWebEngine *Engine = nullptr;
    int LineIndex = 0;
    QByteArray CurrentLine;
    TCodeFileContainer *FileContainer = nullptr;
    bool InPhp = false;
    TCodePhpContainer *Current = nullptr;
    bool CurrentIsClass = false;  // a class, trait or enumeration body
    bool CurrentIsObject = false; // one of those or an interface body
    // The end of the file inside PHP: throws, unless the scan's own loop asked (SoftEnd),
    // where Ended is set instead. A throw cost more than the parse of a small file.
    bool SoftEnd = false;
    bool Ended = false;
    // Without KeepLocals, the function bodies whose locals go once the parse ends: those of
    // the file's functions and of its classes' methods, and every body inside one of them.
    // Their variables are scratch records, taken again by the next declaration.
    std::unordered_set<const TCodePhpContainer *> DroppedScopes;
    std::unordered_set<const TCodePhpContainer *> FileClassBodies;
    bool CurrentDropped = false;
    std::vector<std::unique_ptr<TCodeItem>> ScratchItems;
    size_t ScratchUsed = 0;
    int Top = 0;
    std::vector<TCodePhpContainer *> ScopeStack;
    // The doc comment read last, in UTF-8.
    QByteArray DocText;
    // "@param Type $name" of the last doc comment: the type by name, and in order for
    // tags that name no parameter.
    QList<QPair<QByteArray, QByteArray>> ParamTypes;
    QByteArray PendingType;
    QByteArray QualifiedPrefix;
    bool DocHasProperty = false;
    // The names of the file in hand; emptied when its parse ends.
    TSharedTexts SharedTexts;
};
