/*
 * Offers two ways to bring an open document to the front: a picker run by ShowFiles and a
 * checkable submenu. Both read TDocumentTabs afresh at each use, so no copy of the document list
 * has to be kept in step. Either path ends in ActivateDocument. The tabs' count signal drives the
 * enabled state of both entries and links the editor toolbars to the picker.
 */
#include "app/ui/documentlist.h"

#include "base/frmconstants.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/filecommandprompts.h"
#include "app/ui/mainchildform.h"
#include "platform/ui/editorcontrol.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {
const QLatin1String kModifiedMark(" *");
}

std::function<int(const QString &, const QStringList &)> TDocumentList::Chooser;

TDocumentList::TDocumentList(TDocumentTabs *documents, QMenu *parentMenu)
    : QObject(parentMenu)
    , m_documents(documents)
{
    m_showFiles = new QAction(QStringLiteral("Files..."), this);
    m_showFiles->setObjectName(QStringLiteral("btn_select_file"));
    connect(m_showFiles, &QAction::triggered, this, &TDocumentList::ShowFiles);
    m_filesMenu = new QMenu(QStringLiteral("Files"), parentMenu);
    m_filesMenu->setObjectName(QStringLiteral("btnFiles"));
    connect(m_filesMenu, &QMenu::aboutToShow, this, &TDocumentList::FillFilesMenu);
    const auto enable = [this](int count) {
        m_showFiles->setEnabled(count > 0);
        m_filesMenu->setEnabled(count > 0);
    };
    connect(documents, &TDocumentTabs::DocumentCountChanged, this, enable);
    // "Select files..." of each document's editor toolbar shows the list too.
    connect(documents, &TDocumentTabs::DocumentCountChanged, this, [this] {
        // Runs over all documents at each count change, so most toolbars come by repeatedly.
        // Without Qt::UniqueConnection one request would open the list several times.
        for (TMainChildForm *form : m_documents->Documents())
            if (form->EditorToolbar)
                connect(form->EditorToolbar, &TEditorToolbar::SelectFilesRequested, this,
                        &TDocumentList::ShowFiles, Qt::UniqueConnection);
    });
    // The signal reports later changes only, so the state at the start is set by hand.
    enable(documents->count());
}

void TDocumentList::ActivateDocument(TDocumentTabs *documents, TMainChildForm *form)
{
    if (!form)
        return;
    documents->setCurrentWidget(form);
    // A document showing its preview keeps it.
    if (!form->EditorToolbar || form->EditorToolbar->IsCodeView())
        form->EditMemo->setFocus();
}

void TDocumentList::ShowFiles()
{
    const QList<TMainChildForm *> forms = m_documents->Documents();
    if (forms.isEmpty())
        return;
    // Paths go in the order of forms, so the index the picker returns fits forms as well.
    QStringList names;
    for (TMainChildForm *form : forms)
        names << form->GetDocumentPath();
    const QString caption = frmConstants
                                ? frmConstants->lblShowFiles()
                                : TfrmConstants::BaseCaption(TfrmConstants::Label::lblShowFiles);
    const int chosen = Chooser ? Chooser(caption, names)
                               : IFileCommandPrompts::Get().ChooseFromList(caption, names);
    // The list is read again: a document may have closed while the list was up.
    const QList<TMainChildForm *> now = m_documents->Documents();
    // An index out of range, such as -1, picks nothing. The pointer is only compared with the
    // current list, never followed, so a form deleted meanwhile does no harm.
    if (chosen >= 0 && chosen < forms.size() && now.contains(forms.at(chosen)))
        ActivateDocument(m_documents, forms.at(chosen));
}

void TDocumentList::FillFilesMenu()
{
    FillDocumentsMenu(m_filesMenu);
}

void TDocumentList::FillDocumentsMenu(QMenu *menu)
{
    menu->clear();
    TMainChildForm *active = m_documents->ActiveDocument();
    const QString activePath = active ? active->GetDocumentPath() : QString();
    // One of them is in front: choosing it again keeps it there.
    if (!m_front)
        m_front = new QActionGroup(m_filesMenu);
    for (TMainChildForm *form : m_documents->Documents()) {
        const QString path = form->GetDocumentPath();
        QString caption = path + (form->Modified() ? kModifiedMark : QLatin1String(""));
        // A single "&" would become a shortcut mark: "a&b.php", modified, is passed as "a&&b.php
        // *" and reads "a&b.php *".
        QAction *item = menu->addAction(caption.replace(QLatin1Char('&'), "&&"));
        item->setCheckable(true);
        m_front->addAction(item);
        item->setChecked(path == activePath);
        // The path itself, not the caption: a name may hold " *" or "&".
        connect(item, &QAction::triggered, this, [this, path] {
            // The document is looked up by path at the click; a form pointer held since the
            // filling could be stale. If it has closed, nothing happens.
            const QString &wanted = path;
            for (TMainChildForm *form : m_documents->Documents())
                if (form->GetDocumentPath() == wanted)
                    ActivateDocument(m_documents, form);
        });
    }
}
