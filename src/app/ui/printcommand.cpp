/*
 * Adds the print commands to the File menu and the toolbar and carries them out for the active
 * document. Both commands build a print job and a printer from it, let the user adjust the
 * printer, and keep the choice through the job class. Printing goes to the preview when the panel
 * services offer one and the settings do not skip it; otherwise it asks and prints directly. The
 * file also supplies the function that switches the dimming of inactive code for a printout.
 */
#include "app/ui/printcommand.h"

#include "app/services/services.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documentprintjob.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/editorpreferences.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "panels/api/ipanelservices.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/api/iwebhighlighters.h"
#include "weblang/api/iweblanguageservices.h"

#include <QAction>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>

#include <memory>

// When set, these stand in for the dialogs; a result of false cancels the command just as Cancel
// does.
std::function<bool(QPrinter &)> TPrintCommand::AskPrinter;
std::function<bool(QPrinter &)> TPrintCommand::AskPrinterSetup;

namespace {
// Paper in the dimmed colours of inactive code reads badly: printing switches the
// dimming off, and the preferences decide again when it ends.
void switchPrintDimming(EditorControl *editor, bool on)
{
    IWebHighlighters *web = DocumentHighlighters::Web();
    if (!web || !MainForm || !editor)
        return;
    const TSettingsStore &settings = MainForm->Settings();
    TIntelligentOptions options = TEditorPreferences::IntelligentOptions(settings);
    if (!on) {
        // With a selection, or with the intelligent highlighter off in the settings, the options
        // are left as they are.
        if (editor->hasSelection()
            || !settings.value(Settings::cb_intelligent_highlighter_Checked))
            return;
        // Changes the local copy only. The stored preference stays, which is why the call that
        // switches back on can simply read it again.
        options.dimInactive = false;
    }
    web->SetIntelligentOptions(options);
    // Back on, the languages at the caret decide again what is dimmed.
    if (IWebLanguageServices *languages = Services().WebLanguage; on && languages)
        languages->UpdateActiveLanguagesAtCaret(editor, nullptr);
    // Text already styled keeps its old colours until it is styled again.
    editor->restyle();
}
} // namespace

TPrintCommand::TPrintCommand(TMainForm *form)
    : QObject(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("PrintCommand"));
    QAction *print = form->AddAction({}, QStringLiteral("MenuItemFilePrint"),
                                     QStringLiteral("&Print..."),
                                     QKeySequence(Qt::CTRL | Qt::Key_P), [this] { actPrint(); });
    QAction *button = form->AddAction({}, QStringLiteral("btn_print"), QStringLiteral("Print"),
                                      {}, [this] { actPrint(); });
    form->Toolbar(QStringLiteral("ToolbarStandard"))->addAction(button);
    QAction *setup = form->AddAction({}, QStringLiteral("MenuItemFilePrinterSetup"),
                                     QStringLiteral("Prin&ter Setup..."), {},
                                     [this] { actPrinterSetup(); });
    // Without a File menu the commands still exist, reachable by Ctrl+P and the toolbar.
    if (QMenu *file = form->findChild<QMenu *>(QStringLiteral("MenuItemFile"))) {
        // Above the separator that leads to Exit, which stays the last item.
        const QList<QAction *> items = file->actions();
        // Stays null when there is no Exit item, and Qt then appends the new items at the end of
        // the menu.
        QAction *anchor = nullptr;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items.at(i)->objectName() == QLatin1String("MenuItemFileExit"))
                anchor = i > 0 && items.at(i - 1)->isSeparator() ? items.at(i - 1) : items.at(i);
        // Both insertions go before the same anchor, so they keep their order: "Close, separator,
        // Exit" becomes "Close, separator, Print, Printer Setup, separator, Exit".
        file->insertSeparator(anchor);
        file->insertActions(anchor, {print, setup});
    }
    // The hook is static, so it serves every print job and not just those made here.
    TDocumentPrintJob::SwitchDimming = &switchPrintDimming;
    // Captures the pointers by value, as the connection outlives this constructor.
    auto update = [print, button, setup, form] {
        const bool open = form->ActiveDocument() != nullptr;
        print->setEnabled(open);
        button->setEnabled(open);
        setup->setEnabled(open);
    };
    connect(form->Documents, &TDocumentTabs::DocumentCountChanged, this, update);
    // The signal reports changes only, so the first state has to be set by hand.
    update();
}

void TPrintCommand::actPrint()
{
    TMainChildForm *doc = m_form->ActiveDocument();
    if (!doc)
        return;
    const TSettingsStore &settings = doc->Settings();
    TDocumentPrintJob job(doc->EditMemo, doc->GetDocumentPath(), settings);
    const bool selection = job.HasSelection();
    IPanelServices *panels = Services().Panels;
    // The job lives on this function's stack, so the preview must be done with it when the call
    // returns.
    if (panels && !settings.value(Settings::chkPrintPreviewSkip_Checked)) {
        panels->ShowPrintPreview(job, selection);
        return;
    }
    // No preview: the printer setup, then the printout.
    std::unique_ptr<QPrinter> printer(job.NewPrinter());
    if (AskPrinter) {
        if (!AskPrinter(*printer))
            return;
    } else {
        // The dialog writes the user's choices into the printer it is given, which then does the
        // printing.
        QPrintDialog dialog(printer.get(), m_form);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // Reached only after the user agreed; a cancelled dialog leaves the earlier choice alone.
    TDocumentPrintJob::KeepPrinterChoice(*printer);
    // These two calls frame the printout: a return added between them would leave the dimming off.
    job.SetDimming(false);
    const int pages = job.Print(*printer, selection);
    job.SetDimming(true);
    // No pages at all counts as a failure too, even when the printer reports no error.
    if (pages <= 0 || printer->printerState() == QPrinter::Error)
        TMainChildForm::Prompts().ShowError(QStringLiteral("The document could not be printed."));
}

void TPrintCommand::actPrinterSetup()
{
    TMainChildForm *doc = m_form->ActiveDocument();
    if (!doc)
        return;
    TDocumentPrintJob job(doc->EditMemo, doc->GetDocumentPath(), doc->Settings());
    std::unique_ptr<QPrinter> printer(job.NewPrinter());
    if (AskPrinterSetup) {
        if (!AskPrinterSetup(*printer))
            return;
    } else {
        QPrintDialog dialog(printer.get(), m_form);
        dialog.setWindowTitle(QStringLiteral("Printer Setup"));
        // Replaces the whole set of options, so those that concern a single printout, such as the
        // page range, are not offered.
        dialog.setOptions(QAbstractPrintDialog::PrintToFile
                          | QAbstractPrintDialog::PrintShowPageSize);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // Nothing is printed here. The printer object ends with this call, and only the kept choice
    // outlives it.
    TDocumentPrintJob::KeepPrinterChoice(*printer);
}
