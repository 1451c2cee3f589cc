// The beautifier profiles file: any file is read or refused; a read one gives options
// within their floors, lets the profiles dialog fill its list, is written as a file that
// reads back to the same options, and its options format a small PHP text without harm.

#include "fuzzsupport.h"

#include "codeinsight/beautifier/codeformatprofileeditor.h"
#include "codeinsight/beautifier/codeformatprofiles.h"
#include "codeinsight/beautifier/vmwebcodeformat.h"
#include "codeinsight/codeitem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TXMLCodeFormatType doc;
    try {
        doc = ParseCodeFormat(fuzz::bytes(data, size));
    } catch (const ECodeError &) {
        return 0;
    }
    TCodeFormatOptions options;
    options.LoadProfile(doc, QString());
    fuzz::check(options.NewLineAfterPhpStart >= -1 && options.NewLineBeforePhpEnd >= -1 &&
                    options.MaxEmpytLines >= -1,
                "codeformatprofiles", QStringLiteral("an option below its floor"));

    const QByteArray written = doc.ToXml();
    TXMLCodeFormatType reread;
    try {
        reread = ParseCodeFormat(written);
    } catch (const ECodeError &e) {
        fuzz::fail("codeformatprofiles",
                   QStringLiteral("the written file is refused: ") + e.Message());
    }
    TCodeFormatOptions again;
    again.LoadProfile(reread, QString());
    fuzz::check(again == options, "codeformatprofiles",
                QStringLiteral("read back differently:\n") + QString::fromUtf8(written));

    TCodeFormatProfileEditor editor(doc);
    editor.FillProfiles();
    fuzz::check(editor.Index >= 0 && editor.Index < editor.Names.size(), "codeformatprofiles",
                QStringLiteral("no profile selected"));
    editor.MoveDown();
    editor.MoveUp();

    TVmWebCodeFormat format;
    format.Options = options;
    QByteArray text;
    format.Format({"<?php", "if ($a) { $b = array(1, 2, 3); } // c", "/* d", " */ ?>"}, text);
    return 0;
}
