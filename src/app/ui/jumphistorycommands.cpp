/*
 * Ties a jump-history manager to the main window: two toolbar buttons with drop-down lists drive
 * the manager, and its signals come back here to rebuild those lists or to bring a place on
 * screen. A jump is recorded by calling JumpHistoryBeginJump before the document or caret changes
 * and JumpHistoryEndJump afterwards, since both read the active document at the moment of the
 * call. Going to a place is immediate for an open document; for another file it waits until a
 * window for that path is created.
 */
#include "app/ui/jumphistorycommands.h"

#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/jumphistory.h"
#include "platform/ui/editorcontrol.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {
const QString kToolbar = QStringLiteral("ToolbarJumpHistory");

// The caret as a 1-based line and a 1-based byte column of the line's text.
TBufferCoord caretOf(const TMainChildForm *form)
{
    int line = 0;
    int column = 0;
    EditorControl *memo = form->EditMemo;
    memo->lineColumnAt(memo->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), &line, &column);
    return {column + 1, line + 1};
}
} // namespace

TJumpHistoryCommands::TJumpHistoryCommands(TMainForm *window)
    : QObject(window)
    , m_window(window)
    , m_manager(new TVmWebJumpHistoryManager(this))
{
    setObjectName(QStringLiteral("JumpHistory"));
    m_back = window->AddAction(QString(), QStringLiteral("btnJumpHistoryBack"),
                               QStringLiteral("Back"), {}, [this] { m_manager->Back(); });
    m_forward = window->AddAction(QString(), QStringLiteral("btnJumpHistoryForward"),
                                  QStringLiteral("Forward"), {}, [this] { m_manager->Forward(); });
    m_backMenu = new QMenu(window);
    m_backMenu->setObjectName(QStringLiteral("btnJumpHistoryBackMenu"));
    m_forwardMenu = new QMenu(window);
    m_forwardMenu->setObjectName(QStringLiteral("btnJumpHistoryForwardMenu"));
    m_back->setMenu(m_backMenu);
    m_forward->setMenu(m_forwardMenu);
    QToolBar *bar = window->Toolbar(kToolbar);
    for (QAction *a : {m_back, m_forward}) {
        bar->addAction(a);
        // A click goes one step; the arrow lists the places.
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    connect(m_manager, &TVmWebJumpHistoryManager::menusChanged, this,
            &TJumpHistoryCommands::rebuildMenus);
    connect(m_manager, &TVmWebJumpHistoryManager::Execute, this,
            &TJumpHistoryCommands::VmWebJumpHistoryManagerExecute);
    // The signal reports later changes, so the first fill is done by hand; with no entries it
    // leaves both buttons disabled.
    rebuildMenus();
}

void TJumpHistoryCommands::rebuildMenus()
{
    const auto fill = [this](QMenu *menu, QAction *button, bool back) {
        // Clearing also deletes the actions the menu owns, and their connections with them, so
        // rebuilding does not pile up handlers.
        menu->clear();
        const auto entries = back ? m_manager->backMenu() : m_manager->forwardMenu();
        for (const TVmWebJumpHistoryManager::MenuEntry &entry : entries) {
            // Copied out because the handler runs long after this entry list is gone.
            const int index = entry.Index;
            // Not a mnemonic: file names may hold "&".
            QString caption = entry.Caption;
            caption.replace(QLatin1Char('&'), QLatin1String("&&"));
            connect(menu->addAction(caption), &QAction::triggered, this, [this, back, index] {
                back ? m_manager->BackEntryClicked(index) : m_manager->ForwardEntryClicked(index);
            });
        }
        button->setEnabled(!entries.isEmpty());
    };
    fill(m_backMenu, m_back, true);
    fill(m_forwardMenu, m_forward, false);
}

void TJumpHistoryCommands::JumpHistoryBeginJump()
{
    // With no document there is no starting place, and an origin kept from an earlier call would
    // belong to another jump.
    if (TMainChildForm *form = m_window->ActiveDocument())
        m_manager->SetJumpOrigin(form->GetDocumentPath(), caretOf(form));
    else
        m_manager->ClearJumpOrigin();
}

void TJumpHistoryCommands::JumpHistoryEndJump()
{
    if (TMainChildForm *form = m_window->ActiveDocument())
        m_manager->AddJump(form->GetDocumentPath(), caretOf(form));
}

void TJumpHistoryCommands::VmWebJumpHistoryManagerExecute(const QString &fileName,
                                                          TBufferCoord caret)
{
    // The caret goes to the active document, so this branch counts on the found document being the
    // active one by then.
    if (m_window->FindOpenDocument(fileName)) {
        placeCaret(m_window->ActiveDocument(), caret);
        return;
    }
    // The file loads on a worker; the caret is placed when its window appears.
    const QString key = TDocumentTabs::DocumentKey(fileName);
    // One object is the context of both connections: deleting it ends the wait for success and
    // failure together. Both are made before OpenFile, so that an early signal is not missed.
    auto *once = new QObject(this);
    connect(m_window->Documents, &TDocumentTabs::DocumentWindowCreated, once,
            [this, once, key, caret](TMainChildForm *form) {
                // Other files may open in the meantime; their windows leave the wait in place.
                if (form->GetDocumentPath() != key)
                    return;
                placeCaret(form, caret);
                // Deferred, because the object is the context of the handler now running.
                once->deleteLater();
            });
    connect(m_window->Documents, &TDocumentTabs::OpenFailed, once,
            [once, key](const QString &name) {
                if (TDocumentTabs::DocumentKey(name) == key)
                    once->deleteLater();
            });
    m_window->OpenFile(fileName);
}

void TJumpHistoryCommands::placeCaret(TMainChildForm *form, TBufferCoord caret)
{
    if (!form)
        return;
    EditorControl *memo = form->EditMemo;
    const int line = std::clamp(caret.Line - 1, 0, std::max(0, memo->lineCount() - 1));
    memo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                        memo->positionAt(line, std::max(0, caret.Char - 1)));
    // Centring works on the caret's line, so it has to follow the move.
    memo->SendScintilla(QsciScintillaBase::SCI_VERTICALCENTRECARET);
    memo->setFocus();
}
