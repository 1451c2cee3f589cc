#pragma once

#include "codeinsight/api/icodeinsightservices.h"
#include "codeinsight/globalcodefilter.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeView;
class TGlobalCodeListModel;

// "Go to Declaration": lists declarations, narrowed by a search text, a file text and kind
// boxes, and gives back the chosen one. The rows are computed by TGlobalCodeFilterIndex over
// the items prepared once per request; the view asks the model only for the rows it shows.
class TfrmGlobalCodeFilter : public QDialog
{
public:
    explicit TfrmGlobalCodeFilter(QWidget *parent = nullptr);

    // Shows the items modally. flags: the kinds asked for (the other boxes stay off and
    // disabled); fileName: the file the list is limited to (the file box is then locked),
    // or empty. True with the focused row's item when the dialog closed with OK.
    bool Execute(uint8_t flags, const QString &fileName, const QList<TCodeDeclaration> &items,
                 TCodeDeclaration &chosen);

    // Replaces the items while the dialog shows, as the parse goes on: the texts, the boxes,
    // the sort and the focused item stay; the hint shows while projectLoaded is false.
    void UpdateItems(const QList<TCodeDeclaration> &items, bool projectLoaded);

    // The search history, newest first; the caller keeps it between requests.
    QStringList History() const;
    void SetHistory(const QStringList &history);
    void SetSearchText(const QString &text);
    // Set before Execute: false shows that the project is still being read.
    bool ProjectLoaded = true;

    // Replaces the modal loop: tests drive the dialog and close it with accept or reject.
    static std::function<void(TfrmGlobalCodeFilter &)> ScriptedRun;
    // Asks before the history is reset (a question box by default).
    std::function<bool(const QString &question)> AskYesNo;

    // What the dialog shows, for tests and the window itself.
    QComboBox *Filter;
    QComboBox *FileFilter;
    QCheckBox *cbFunctions;
    QCheckBox *cbClasses;
    QCheckBox *cbConstants;
    QCheckBox *cbVariables;
    QCheckBox *cbPHPNamespaces;
    QCheckBox *cbJavaScript;
    QCheckBox *cbCSS;
    QLabel *lblCount;
    QLabel *lblFile;
    QLabel *lblHint;
    QTreeView *VST;
    TGlobalCodeListModel *Model;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnClear;

    uint8_t FilterFlags() const { return m_flags; }
    // The indexes of the items shown, in row order.
    QList<int> RowItems() const;
    int FocusedItem() const;
    void SortByColumn(int column);
    // The row shown focused, -1 when none.
    int FocusedRow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<QCheckBox *> Boxes() const;
    void BoxClicked();
    // The first row is focused, or keep where it is still listed.
    void RebuildList(const TCodeDeclaration *keep = nullptr);
    void fitColumns();
    void FocusChanged();
    void ResetHistory();
    void RememberSearch();
    bool MoveFocus(int key);
    void FocusRow(int row);

    QList<TCodeDeclaration> m_items;
    TGlobalCodeFilterIndex m_index;
    // The items in the order of the sort column, made at the first rebuild after a click.
    std::vector<int> m_sortOrder;
    uint8_t m_flags = 0;
    bool m_ready = false;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
};
