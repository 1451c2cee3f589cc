#pragma once

#include "panels/api/ieditorprintjob.h"

#include <QString>

class EditorControl;
class TSettingsStore;

// The printout of a document's editor from the print preferences: margins, the
// header (file name, "$DATE$ $TIME$", "$PAGENUM$/$PAGECOUNT$") and footer, colours,
// line numbers, wrapping, tab width and font size.
class TDocumentPrintJob : public IEditorPrintJob
{
public:
    // name: the document path; its file-name part heads every page.
    TDocumentPrintJob(EditorControl *editor, const QString &name, const TSettingsStore &settings);

    QPrinter *NewPrinter() override;
    int Print(QPrinter &printer, bool selectionOnly) override;
    void ApplyOptions() override;
    bool HasSelection() const override;
    void SetDimming(bool on) override;

    // The name printed in the header: the file name of a path or an address.
    static QString HeaderName(const QString &documentPath);
    // A header or footer text with its placeholders filled.
    static QString Expand(const QString &text, int page, int pageCount);

    // The printer, paper, orientation, copies and output file chosen last; every
    // new printer of a job starts from them.
    static void KeepPrinterChoice(const QPrinter &printer);
    static void ForgetPrinterChoice();

    // Switches the dimming of inactive code (the web highlighters; none unless set).
    static void (*SwitchDimming)(EditorControl *editor, bool on);

private:
    int printPages(QPrinter &printer, bool selectionOnly, int pageCount);
    void configure(QPrinter &printer) const;

    EditorControl *m_editor;
    QString m_name;
    const TSettingsStore &m_settings;
    bool m_colours = true;
    bool m_highlighter = true;
    bool m_lineNumbers = false;
    bool m_wrap = true;
    int m_tabWidth = 4;
    int m_fontSize = 10;
    QString m_header;
    QString m_title;
    QString m_footer;
};
