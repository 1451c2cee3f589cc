#pragma once

#include "panels/completionlists.h"

#include <QWidget>

class QTableWidget;

// The list of the "Auto Completions" or "Auto Corrections" page: pairs of a
// name and a text in a two-column table with Add and Delete.
class TListsPage : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { AutoComplete, AutoCorrect };
    TListsPage(Kind kind, QWidget *parent = nullptr);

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

signals:
    // The user changed the list.
    void Edited();

private:
    Kind m_kind;
    bool m_loaded = false;
    bool m_damaged = false;
    QString m_keptAs;
    QString m_path;
    QTableWidget *m_table = nullptr;
};
