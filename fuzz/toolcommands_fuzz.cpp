// What the tool commands read back from the programs they run and from the
// user: the tidier's message lines give a line number only when they name one,
// its output's script tags come out in our order however often they are
// swapped, and a typed command split into arguments, quoted again and split
// once more gives the same arguments.

#include "fuzzsupport.h"

#include "tools/tidyconfiguration.h"
#include "tools/toolcommandsplit.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    for (const QString &line : text.split(u'\n')) {
        const int number = TidyMessageLine(line);
        fuzz::check(number >= 0, "toolcommands", QStringLiteral("a negative line: ") + line);
        if (number > 0)
            fuzz::check(line.contains(QLatin1String(" column")), "toolcommands",
                        QStringLiteral("a line number without a column: ") + line);
    }
    for (TTidyCommand command : {TTidyCommand::Standard, TTidyCommand::Xml}) {
        const QString once = SwapTidyScriptTags(text, command);
        fuzz::check(SwapTidyScriptTags(once, command) == once, "toolcommands",
                    QStringLiteral("swapping twice differs from once"));
        fuzz::check(!once.contains(
                        QLatin1String("<script language=\"javascript\" type=\"text/javascript\">")),
                    "toolcommands", QStringLiteral("a script tag kept its order"));
    }
    const QStringList words = SplitToolCommand(text);
    QStringList quoted;
    for (QString word : words)
        quoted << u'\'' + word.replace(u'\'', QLatin1String("'\\''")) + u'\'';
    fuzz::check(SplitToolCommand(quoted.join(u' ')) == words, "toolcommands",
                QStringLiteral("quoted arguments split differently: ") + text);
    return 0;
}
