// Prints the keyword lists of the editor's QScintilla lexers, one line per list:
// language, a tab, the list's number, a tab, the words as the lexer gives them.
// Built and run by gen-libraries; lexer-libraries.py turns the lines into libraries.
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {
void printSets(const char *language, const QsciLexer &lexer, std::initializer_list<int> sets)
{
    for (int set : sets) {
        const char *words = lexer.keywords(set);
        if (words)
            std::printf("%s\t%d\t%s\n", language, set, words);
    }
}
} // namespace

int main(int argc, char **argv)
{
    // The lexers make fonts, which need an application; none is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The HTML lexer's third list is its embedded VBScript's.
    printSets("VBScript", QsciLexerHTML(), {3});
    printSets("SQL", QsciLexerSQL(), {1, 2, 3, 4});
    printSets("Perl", QsciLexerPerl(), {1});
    printSets("Java", QsciLexerJava(), {1});
    printSets("C#", QsciLexerCSharp(), {1});
    printSets("Python", QsciLexerPython(), {1});
    printSets("Ruby", QsciLexerRuby(), {1});
    return 0;
}
