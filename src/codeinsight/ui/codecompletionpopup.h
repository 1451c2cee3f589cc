#pragma once

#include <QFrame>
#include <QKeySequence>

#include <functional>

class EditorControl;
class QKeyEvent;
class QListView;
class QTextBrowser;
class TCodeInsight;
class TCodeCompletionModel;

// The completion list under the typed prefix, with the focused entry's documentation below
// it. The editor keeps the keyboard: the code manager hands it the keys that belong to the
// list (KeyPressed), everything else goes on to the editor.
class TCodeCompletionPopup : public QFrame
{
public:
    explicit TCodeCompletionPopup(QWidget *parent = nullptr);
    ~TCodeCompletionPopup() override;

    // Shows the provider's entries for the editor; false (and the provider released)
    // when there is nothing to show.
    bool Execute(TCodeInsight *insight, EditorControl *editor);
    void Close();
    bool IsShown() const { return isVisible(); }
    TCodeInsight *Insight() const { return m_insight; }
    // Whether the key was the list's; the editor then does nothing with it (consumed) or,
    // with passOn, handles it afterwards too.
    bool KeyPressed(QKeyEvent *event, bool &passOn);
    // The rows as shown, for tests and the accessibility tree.
    QStringList Rows() const;
    int FocusedRow() const;
    // The picture position of a row's entry (-1: none).
    int RowImage(int row) const;
    QString Documentation() const;
    // Accepts the focused row with a character (0 for Enter, Tab and double click).
    // False when no row was focused.
    bool AcceptFocused(QChar &ch);

    // The key that asks for the list; the code manager compares key presses with it.
    QKeySequence ShortCut{QKeyCombination(Qt::ControlModifier, Qt::Key_Space)};

    // Before an entry is written: set handled to write nothing.
    std::function<void(TCodeInsight *, int filteredIndex, bool &handled)> OnCompletionAccept;
    // After an accepted entry asked for a new list.
    std::function<void()> OnReinitCompletion;
    // After an entry of the PHP list was accepted.
    std::function<void()> OnPhpAccepted;
    // The picture position of an entry kind; -1 none.
    std::function<int(int kind)> OnImageIndex;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyHelpColours();
    void Refilter(const QString &filter);
    void ChooseFocusedRow();
    void UpdateDocumentation();
    void Place();
    void ApplyEdit(int row, QChar &ch, bool &reopen);

    TCodeCompletionModel *m_model;
    QListView *m_list;
    QTextBrowser *m_doc;
    TCodeInsight *m_insight = nullptr;
    EditorControl *m_editor = nullptr;
    QPoint m_anchor;
    bool m_shownAbove = false;
    int m_listRows = 8;
};
