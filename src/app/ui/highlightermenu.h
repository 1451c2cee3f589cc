#pragma once

#include "app/ui/documenthighlighters.h"

#include <QList>
#include <QMenu>

class QAction;
class QActionGroup;
class TEditorToolbar;
class TMainChildForm;
class TMainForm;

// The highlighter menu of a document window: one item per highlighter (checked
// and bold for the document's own), the SQL dialects (shared by every SQL
// document) and the highlighter preferences. Choosing an item sets the editor's
// highlighter and the preview buttons that make sense for the language.
class THighlighterMenu : public QMenu
{
    Q_OBJECT
public:
    // The items, in menu order.
    enum TItem {
        hmMulti,
        hmPHP,
        hmHTML,
        hmCSS,
        hmSmarty,
        hmXML,
        hmPerl,
        hmJS,
        hmVB,
        hmJava,
        hmCSharp,
        hmSQL,
        hmPython,
        hmRuby,
        hmNone,
        hmCount
    };

    THighlighterMenu(TEditorToolbar *toolbar, TMainChildForm *form);

    QAction *Item(TItem item) const { return m_items[item]; }
    QAction *SqlDialectItem(int dialect) const { return m_dialects.value(dialect); }
    QAction *SpTBXItem1 = nullptr;                     // "Intelligent highlighter..."
    QAction *SpTBXItem2 = nullptr;                     // "Highlighter version..."
    QAction *btnConfigureSyntaxHighlighters = nullptr; // "Highlighter schemes..."

    // The checked item (hmNone when none is).
    TItem Checked() const;
    // The item of a document's highlighter name ("PHP", "SQL", "Blank", ...); the
    // names are those TMainChildForm::Highlighter keeps. hmCount when unknown.
    static TItem ItemByName(const QString &name);
    static QString ItemName(TItem item);
    static DocumentHighlighters::THighlighterId HighlighterOf(TItem item);

    // The main window's "&Highlighters" submenu under parent: on opening it shows
    // the active document's items.
    static void InstallMainMenu(TMainForm *form, QMenu *parent);
    // Brings the items up to date before the menu shows.
    void Refresh();

    // What a click on the item does.
    void Choose(TItem item);
    // The dialect item: sets the shared dialect, then chooses SQL.
    void ChooseSqlDialect(int dialect);

    void actSetHighlighterPHP();
    void actSetHighlighterMulti();
    void actGetSyntaxPHP();
    void actGetSyntaxMulti();
    // The captions that depend on the markup name ("HTML" or "XHTML").
    void actSetSyntax();
    // The editor's highlighter from the checked item (the XML item gets the stock
    // XML lexer here), then word wrap and the scheme; at the window's first show.
    void TimerCreateMDITimer();
    void LoadHighlighterScheme();
    // Pushes the intelligent options from the preferences to the web highlighters.
    void ApplyIntelligentOptions();

private:
    void check(TItem item);
    void setHighlighter(DocumentHighlighters::THighlighterId id);
    void setPreviewButtons(bool local, bool run);
    void caretToSelectionStart();
    void updateConfigureItems();

    TEditorToolbar *m_toolbar;
    TMainChildForm *m_form;
    QActionGroup *m_group;
    QActionGroup *m_dialectGroup;
    QAction *m_items[hmCount] = {};
    QList<QAction *> m_dialects;
};
