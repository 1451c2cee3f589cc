#pragma once

#include <QWidget>

#include <functional>

class QModelIndex;
class QTreeView;
class TSearchEngineList;
class TSearchResultsModel;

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
    // Every file row expanded or collapsed ("Expand all", "Collapse all").
    void ExpandFiles(bool expand);

    // Opens a file at a 1-based line (a double click or Enter on a node).
    std::function<void(const QString &fileName, int line)> OnOpen;

    QTreeView *vt = nullptr;
    TSearchResultsModel *Model() const { return m_model; }

private:
    void openIndex(const QModelIndex &index);

    TSearchResultsModel *m_model = nullptr;
};
