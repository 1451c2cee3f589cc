// Completion and auto-correction lists: whatever a list file reads as is written
// back as a file that reads as the same list.

#include "fuzzsupport.h"

#include "panels/completionlists.h"

#include <QFile>

namespace {
// Takes the two functions of one list format, so both formats share the same steps. Equality is
// asked of the second and third lists, the ones read from written files; the first only has to
// save and load again.
void roundTrip(const QByteArray &bytes, const QString &name,
               bool (*load)(const QString &, CompletionLists::TPairs &),
               bool (*save)(const QString &, const CompletionLists::TPairs &, QString &))
{
    const QString path = fuzz::tempFolder() + QLatin1Char('/') + name;
    {
        // The block closes the file, which flushes it, before load opens the same path.
        QFile file(path);
        fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "completionlists",
                    QStringLiteral("cannot write the input"));
        file.write(bytes);
    }
    CompletionLists::TPairs first;
    // Refused input is a valid outcome and ends the check for this format only.
    if (!load(path, first))
        return;
    QString error;
    fuzz::check(save(path, first, error), "completionlists", QStringLiteral("not saved: ") + error);
    CompletionLists::TPairs second;
    fuzz::check(load(path, second), "completionlists", QStringLiteral("written file refused"));
    CompletionLists::TPairs third;
    // The order matters: save overwrites the file that load then reads into the third list.
    fuzz::check(save(path, second, error) && load(path, third) && third == second,
                "completionlists", QStringLiteral("a second round trip differs"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    // Both formats get the same bytes under different file names. The lambdas capture nothing, so
    // they convert to the plain function pointers expected here.
    roundTrip(
        bytes, QStringLiteral("autocomplete.xml"),
        [](const QString &p, CompletionLists::TPairs &l) {
            return CompletionLists::LoadAutoComplete(p, l);
        },
        CompletionLists::SaveAutoComplete);
    roundTrip(
        bytes, QStringLiteral("AutoCorrect.dat"),
        [](const QString &p, CompletionLists::TPairs &l) {
            return CompletionLists::LoadAutoCorrect(p, l);
        },
        CompletionLists::SaveAutoCorrect);
    return 0;
}
