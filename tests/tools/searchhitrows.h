#pragma once

#include "tools/searchengine.h"

#include <QString>
#include <QStringList>

// Every hit of a folder search: "file:line:text" with each hit's place.
// Four threads unless told: the results are merged from several whatever the
// machine's load.
inline QStringList searchHitRows(const QString &root, const QString &text, int method,
                                 bool caseSensitive, bool wholeWords, int threads = 4)
{
    TVmWebSearchEngine engine;
    engine.WorkerThreads = threads;
    engine.Settings.searchScope = 5;
    engine.Settings.directoryPath = root;
    engine.Settings.searchText = text;
    engine.Settings.searchMethod = method;
    engine.Settings.caseSensitivy = caseSensitive;
    engine.Settings.wholeWordsOnly = wholeWords;
    engine.Execute(2); // find all
    QStringList rows;
    const TSearchEngineList &list = engine.Results();
    for (int f = 0; f < list.GetCount(); ++f) {
        const TSearchEngineFileItem *item = list.Items(f);
        for (int l = 0; l < item->LineCount(); ++l) {
            QString row = QStringLiteral("%1:%2:%3")
                              .arg(item->FileName.mid(root.size() + 1))
                              .arg(item->LineItem(l).Line + 1)
                              .arg(item->LineText(l));
            for (const TSearchEngineLineItem &hit : item->LineItem(l).Items)
                row += QStringLiteral(" @%1+%2").arg(hit.Pos).arg(hit.Len);
            rows << row;
        }
    }
    return rows;
}
