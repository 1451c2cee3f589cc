#pragma once

#include "codeinsight/codesyntaxerror.h"

#include <QString>

// Reads the errors out of what "php -l" printed (both streams, in order). Three forms are
// known, tried in this order, and the first that matches at all gives every error:
// the interpreter's HTML form ("<b>Parse error</b>:  ... on line <b>2</b>"), its plain
// form ("Parse error: ... on line 2") and the debugger extension's HTML table
// ("> Parse error: ... on line <i>2</i>").
class TPhpLintOutput
{
public:
    // exitCode is the interpreter's; crashed when it did not end by itself. An interpreter
    // that failed (a crash or a non-zero exit) while printing nothing of a known form gives
    // one error on line 1 that says what it printed, so a failure never reads as a clean
    // file.
    static TCodeSyntaxErrorItems Parse(const QString &output, int exitCode, bool crashed);
    // The texts of the three forms, in the order they are tried.
    static QString Pattern(int index);

private:
    static QString DecodeEntities(QString text);
};
