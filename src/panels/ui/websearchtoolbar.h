#pragma once

#include <QObject>
#include <QString>

class IMainWindowHost;
class QAction;
class QActionGroup;
class QMenu;

// The "Web" toolbar: a split button that searches the web for the active document's
// selection, or the word at its caret, with the engine checked in its drop-down. The
// search itself is the document's own web search command, so the address is built and
// opened in one place. The engine choice lasts until the program ends.
class TWebSearchToolbar : public QObject
{
public:
    explicit TWebSearchToolbar(IMainWindowHost &host);

    // The engines in menu order; the index is the document's web search service.
    static constexpr int EngineCount = 7;
    int CheckedEngine() const;
    // Checks the engine and searches with it at once.
    void Choose(int engine);
    // Searches with the checked engine; nothing without a document.
    void Search();
    // The preferences dialog on its web search page; nothing without a document.
    void Configure();

    QAction *Button() const { return m_button; }
    QMenu *Engines() const { return m_menu; }

private:
    IMainWindowHost &m_host;
    QAction *m_button = nullptr;
    QMenu *m_menu = nullptr;
    QActionGroup *m_group = nullptr;
};
