#pragma once

#include <QAbstractListModel>

#include <functional>

class TCodeInsight;

// The rows of the completion list: the provider's filtered entries, read on demand. A kind
// label and the entry text are split by ESC in the provider's display text; the row shows
// them as plain text, the label first.
class TCodeCompletionModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void SetInsight(TCodeInsight *insight);
    // After the provider's filter changed.
    void Reset();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The display text as drawn: "label text", never anything else, whatever the mode.
    static QString PlainDisplay(const QString &display);

    std::function<int(int kind)> ImageIndex;

private:
    TCodeInsight *m_insight = nullptr;
};
