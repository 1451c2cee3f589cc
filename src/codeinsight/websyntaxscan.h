#pragma once

#include "codeinsight/codesyntaxerror.h"
#include "weblang/vmwebtypes.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QRegularExpression>

#include <atomic>
#include <functional>
#include <memory>

class TVmWebBase;
class TVmWebEngine;

// How the checked document is highlighted: the adapter's short name (as
// vmWebCreateAdapter knows it; empty for a document without a web highlighter) and the
// options record of the document's own highlighter, so the check sees the dialect and
// the CSS version the user sees.
struct TWebCheckDialect
{
    QByteArray Adapter;
    TVmWebOptions Options;
};

// The part of a background check that runs beside the interpreter: one walk over the
// text that collects the to-do and bug comments and, when asked, every token the web
// engine scans as undefined or wrong. Owns an engine of its own, so it runs on any one
// thread at a time without touching the editors' engine.
class TWebSyntaxScan
{
public:
    TWebSyntaxScan();
    ~TWebSyntaxScan();
    TWebSyntaxScan(const TWebSyntaxScan &) = delete;
    TWebSyntaxScan &operator=(const TWebSyntaxScan &) = delete;

    struct TResult
    {
        TCodeSyntaxErrorItems WebErrors;
        TCodeUserItems TodoItems;
        TCodeUserItems BugItems;
    };

    // lines are UTF-8 without line breaks. webCheck off: only the comments are collected.
    // cancelled is polled once a line; a cancelled walk stops early.
    TResult Run(const QByteArrayList &lines, const TWebCheckDialect &dialect, bool webCheck,
                const QRegularExpression &todoPattern, const QRegularExpression &bugPattern,
                const std::function<bool()> &cancelled = {});

    // The adapter for a dialect, bound to this scan's engine; nullptr when the name is
    // unknown.
    std::unique_ptr<TVmWebBase> MakeHighlighter(const TWebCheckDialect &dialect);

    // The error text for a token kind, with %1 for the token; empty for a kind that is no
    // error. kind receives the language ("HTML", "CSS", "JS", "PHP").
    static QString MessageOf(int tokenKind, QString &kind);

private:
    std::unique_ptr<TVmWebEngine> Engine;
};
