#pragma once

#include "app/windoworder.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QStackedLayout;
class QStackedWidget;
class TDocumentTabs;
class TMainChildForm;
class TMainForm;

// The open documents as windows beside their tabs: the Window menu (tiling,
// cascading, minimising and maximising them all, next and previous document),
// the keys that step between documents, and the tab bar's options from the
// preferences. Normally each document fills the area under the tab bar; tiled
// or cascaded, all show at their places as framed windows with title bars, the
// selected tab's on top; selecting a tab always brings its document to the front.
class TDocumentWindows : public QObject
{
    Q_OBJECT
public:
    enum Arrangement { Maximized, TiledHorizontal, TiledVertical, Cascaded, Minimized };

    explicit TDocumentWindows(TMainForm *form);

    Arrangement CurrentArrangement() const { return m_arrangement; }
    void Arrange(Arrangement arrangement);
    // "&Next" and "&Previous": tab order with wrap-around, or the order the
    // documents were last active in when "1-2-3 File Tab Order" is off.
    void NextDocument();
    void PreviousDocument();
    // The tab options of the preferences (reordering, close buttons, select
    // before close, top or bottom).
    void ApplyTabLayout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addCommand(const char *name, const char *caption, std::function<void()> run);
    void step(bool forward);
    void documentCountChanged(int count);
    // Arrange Icons and Maximize All need documents placed as windows.
    void arrangementChanged();
    void forgetClosed(const QList<TMainChildForm *> &documents);
    void placeWindows();
    void frameWindows();

    TMainForm *m_form;
    TDocumentTabs *m_tabs;
    QStackedWidget *m_stack = nullptr;
    QStackedLayout *m_layout = nullptr;
    TWindowOrder m_order;
    Arrangement m_arrangement = Maximized;
};
