#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class TSearchEngineList;

// "Search Results": the files and lines the last find-all or replace-all hit.
// The panel keeps its own copy of the results, so a later request cannot pull
// them from under it.
class TfrmSearchResults : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSearchResults(QWidget *parent = nullptr);
    ~TfrmSearchResults() override;

    void ShowResults(const TSearchEngineList &list, const QString &searchText,
                     const QString &replaceText, bool replace);
    void Clear();

    // "&" to "&amp;", "<" to "&lt;", ">" to "&gt;".
    static QString HtmlEscapeText(const QString &text);
    // The rich text of a hit line: every hit bold, every piece escaped.
    static QString LineHtml(int line, const QString &text, const QList<QPair<int, int>> &hits);

    // Opens a file at a 1-based line (a double click or Enter on a node).
    std::function<void(const QString &fileName, int line)> OnOpen;

    QTreeWidget *vt = nullptr;

private:
    void openItem(QTreeWidgetItem *item);

    std::shared_ptr<TSearchEngineList> m_list;
};
