#pragma once

#include "tools/searchenginelist.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// The rows of the results panel, made from a result list when a view asks for
// them: one root (the text found, the total), under it one row per file, under
// each file one row per hit line. No row keeps an object or a text of its own;
// a line's text is decoded from its file's store only while it is shown, so a
// find with a hundred thousand hit lines is shown at once.
class TSearchResultsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles {
        HtmlRole = Qt::UserRole + 1, // the row's rich text: hits bold, counts red
        FileRole,                    // the file to open (files and hit lines)
        LineRole,                    // the 1-based line to open at
    };

    explicit TSearchResultsModel(QObject *parent = nullptr);
    ~TSearchResultsModel() override;

    // Shows list, which the model keeps and nothing else may change.
    void SetResults(std::shared_ptr<const TSearchEngineList> list, const QString &searchText,
                    const QString &replaceText, bool replace);
    void Clear();
    // The list shown, or nullptr.
    const TSearchEngineList *Results() const { return m_list.get(); }

    QModelIndex RootIndex() const;
    QModelIndex FileIndex(int file) const;

    // "&" to "&amp;", "<" to "&lt;", ">" to "&gt;".
    static QString HtmlEscapeText(const QString &text);
    // The rich text of a hit line: every hit bold, every piece escaped.
    static QString LineHtml(int line, const QString &text, const QList<QPair<int, int>> &hits);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QVariant rootData(int role) const;
    QVariant fileData(const TSearchEngineFileItem &file, int role) const;
    QVariant lineData(const TSearchEngineFileItem &file, int line, int role) const;

    std::shared_ptr<const TSearchEngineList> m_list;
    QString m_rootText;
    QString m_rootHtml;
};
