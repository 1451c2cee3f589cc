#include "app/ui/printcommand.h"

#include "app/services/services.h"
#include "app/ui/documentprintjob.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "panels/api/ipanelservices.h"
#include "platform/ui/editorcontrol.h"

#include <QAction>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>

#include <memory>

std::function<bool(QPrinter &)> TPrintCommand::AskPrinter;

TPrintCommand::TPrintCommand(TMainForm *form)
    : QObject(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("PrintCommand"));
    QAction *print = form->AddAction({}, QStringLiteral("MenuItemFilePrint"),
                                     QStringLiteral("&Print..."),
                                     QKeySequence(Qt::CTRL | Qt::Key_P), [this] { actPrint(); });
    if (QMenu *file = form->findChild<QMenu *>(QStringLiteral("MenuItemFile"))) {
        file->addSeparator();
        file->addAction(print);
    }
    QAction *button = form->AddAction({}, QStringLiteral("btn_print"), QStringLiteral("Print"),
                                      {}, [this] { actPrint(); });
    form->Toolbar(QStringLiteral("ToolbarStandard"))->addAction(button);
    auto update = [print, button, form] {
        const bool open = form->ActiveDocument() != nullptr;
        print->setEnabled(open);
        button->setEnabled(open);
    };
    connect(form->Documents, &TDocumentTabs::DocumentCountChanged, this, update);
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
        QPrintDialog dialog(printer.get(), m_form);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    job.SetDimming(false);
    const int pages = job.Print(*printer, selection);
    job.SetDimming(true);
    if (pages <= 0 || printer->printerState() == QPrinter::Error)
        TMainChildForm::Prompts().ShowError(QStringLiteral("The document could not be printed."));
}
