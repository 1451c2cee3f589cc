#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The search request and the find window's histories, as kept in
// "searchReplace.xml" (root element "searchEngine"). The engine reads the
// request from here; the find window and the main window's commands write it.
class TSearchSettings
{
public:
    static constexpr int HistoryLimit = 20;

    int searchMethod = 0; // 0 plain text, 1 wildcards, 2 regular expression
    int searchScope = 1;  // 0 selection, 1 document, 2 from the caret, 3 open documents,
                          // 4 project files, 5 custom folder
    QString searchText;
    QString replaceText;
    bool caseSensitivy = false; // spelt as the file spells the element
    bool wholeWordsOnly = false;
    bool searchBackward = false;
    bool markResults = false;
    bool includeSubDir = true;
    QString directoryPath;
    QString directoryMasks = QStringLiteral("*");
    QStringList searchTextHistory;
    QStringList replaceTextHistory;
    QStringList directoryPathHistory;
    QStringList directoryMasksHistory;

    // Reads the file. A missing file leaves the settings as they are and answers
    // true. A file that does not parse, or whose root is not "searchEngine",
    // leaves them as they are, answers false and sets *error. A missing or empty
    // number or switch reads its default, so one bad value never stops searching.
    bool Load(const QString &fileName, QString *error = nullptr);
    // The XML text of the settings.
    QByteArray ToXml() const;
    // Writes the file through a safe save; false and *error on failure.
    bool Save(const QString &fileName, QString *error = nullptr) const;

    // Puts text at the top of a history (moving it when present) and cuts the
    // list to HistoryLimit entries. An empty text changes nothing.
    static void PushHistory(QStringList &history, const QString &text);

private:
    // A history element is written once it was read or used.
    bool m_hasHistory[4] = {false, false, false, false};
    // The file last read and the settings it gave, in the form Save writes.
    QString m_loadedFrom;
    QByteArray m_loadedXml;
};
