#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The HTML export of a todo or bug grid: one page holding one table, a header row
// with the visible columns' captions in bold, then one row per grid row. Every
// text is escaped, so a note holding markup shows as written.
class TTodoBugHtmlExport
{
public:
    struct Column
    {
        QString Caption;
        int Width = 80;
        bool Visible = true;
        bool AlignRight = false;
    };

    // done: per row, whether it is drawn as finished (grey, struck out).
    static QString Page(const QString &title, const QList<Column> &columns,
                        const QList<QStringList> &rows, const QList<bool> &done);
};
