#pragma once

#include "base/buffercoord.h"

#include <QList>
#include <QObject>
#include <QString>

struct TVmWebJumpHistoryManagerItem
{
    QString FileName;
    TBufferCoord Caret;
};

// Back and forward history of jumps between places in documents. The main window
// calls SetJumpOrigin (or ClearJumpOrigin) before a jump and AddJump after it;
// every move is reported through Execute. The toolbar's drop-down menus are
// built from backMenu()/forwardMenu() whenever menusChanged is emitted.
class TVmWebJumpHistoryManager : public QObject
{
    Q_OBJECT
public:
    struct MenuEntry
    {
        QString Caption; // "file [line]"
        int Index;       // position in the list, handed back to the click
    };

    explicit TVmWebJumpHistoryManager(QObject *parent = nullptr);

    void SetJumpOrigin(const QString &fileName, TBufferCoord caret);
    void ClearJumpOrigin();
    void AddJump(const QString &fileName, TBufferCoord caret);
    void Back();
    void Forward();
    // A click on a menu entry goes straight to that place, firing Execute once.
    void BackEntryClicked(int index);
    void ForwardEntryClicked(int index);

    // Most recent first.
    QList<MenuEntry> backMenu() const { return menuOf(m_back); }
    QList<MenuEntry> forwardMenu() const { return menuOf(m_forward); }
    bool canGoBack() const { return !m_back.isEmpty(); }
    bool canGoForward() const { return !m_forward.isEmpty(); }
    const QList<TVmWebJumpHistoryManagerItem> &backList() const { return m_back; }
    const QList<TVmWebJumpHistoryManagerItem> &forwardList() const { return m_forward; }
    TVmWebJumpHistoryManagerItem current() const { return m_current; }
    TVmWebJumpHistoryManagerItem jumpOrigin() const { return m_origin; }

signals:
    void Execute(const QString &fileName, TBufferCoord caret);
    void menusChanged();

private:
    void step(QList<TVmWebJumpHistoryManagerItem> &from, QList<TVmWebJumpHistoryManagerItem> &to);
    void entryClicked(bool back, int index);
    static QList<MenuEntry> menuOf(const QList<TVmWebJumpHistoryManagerItem> &list);

    QList<TVmWebJumpHistoryManagerItem> m_back;
    QList<TVmWebJumpHistoryManagerItem> m_forward;
    TVmWebJumpHistoryManagerItem m_origin;
    TVmWebJumpHistoryManagerItem m_current;
    int m_updateCount = 0;
};
