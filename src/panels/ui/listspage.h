#pragma once

#include "panels/completionlists.h"

#include <QWidget>

#include <functional>

class QAbstractItemView;
class QHBoxLayout;
class QListWidget;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

// The list of the "Auto Completions" or "Auto Corrections" page: pairs of a
// name and a text. Completion items stand in a two-column table and are
// entered in their own dialog (New, Edit, Delete after a question); a click on
// a column header sorts them. Corrections stand in a list of one entry per
// line, the original on the left half and the correction on the right, and are
// asked for in two input boxes (New, Edit; Delete after a question).
class TListsPage : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { AutoComplete, AutoCorrect };
    TListsPage(Kind kind, QWidget *parent = nullptr);
    ~TListsPage() override;

    // Reads the list's file from the settings folder (once); false for a
    // damaged file, which is moved aside whole (KeptAs) and the list starts
    // empty; where it cannot be moved it is left untouched and never saved over.
    bool Load(const QString &settingsFolder);
    bool Loaded() const { return m_loaded; }
    // Writes the list's file; false with the reason.
    bool Save(QString &error);

    CompletionLists::TPairs Pairs() const;
    void SetPairs(const CompletionLists::TPairs &pairs);
    QString Path() const { return m_path; }
    // Where a damaged file went; empty when none was moved.
    QString KeptAs() const { return m_keptAs; }

    // The completion list's commands, as the page's buttons run them.
    void NewItem();
    void EditItem();    // the selected row
    void DeleteItems(); // every selected row, after asking
    // Sorts by a column, without regard to case: the column clicked last is
    // reversed, another keeps the direction.
    void SortBy(int column);
    // The correction list's commands, as the page's buttons run them.
    void NewCorrection();
    void EditCorrection();   // the selected entry
    void DeleteCorrection(); // the selected entry, after asking

    // The indentation put in place of the tabs of a result being edited; tabs
    // stay while unset.
    std::function<QString()> IndentText;

signals:
    // The user changed the list.
    void Edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCompletionButtons(QVBoxLayout *layout, QHBoxLayout *buttons);
    void buildCorrectionList(QVBoxLayout *layout, QHBoxLayout *buttons);
    // The list the user works in: the table or the correction list.
    QAbstractItemView *view() const;
    // An input box titled "Edit..."; false when cancelled, value then unchanged.
    bool askText(const QString &label, QString &value);
    // Shows the correction list's error for a command without a selection.
    void tellNoSelection();
    CompletionLists::TPairs rows() const;
    int selectedRow() const;
    // The item dialog; false when cancelled.
    bool askItem(QString &name, QString &result);

    Kind m_kind;
    bool m_loaded = false;
    bool m_damaged = false;
    QString m_keptAs;
    QString m_path;
    QTableWidget *m_table = nullptr;
    QListWidget *m_corrections = nullptr;
};
