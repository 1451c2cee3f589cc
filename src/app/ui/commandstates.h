#pragma once

#include <QObject>
#include <QStringList>

class TMainForm;

// Enables the window's commands by the number of open documents, on every
// opening and closing: with none the document commands are off and the
// caption is the program's title; "Save All" needs two documents.
class TCommandStates : public QObject
{
    Q_OBJECT
public:
    explicit TCommandStates(TMainForm *form);

    // childCount: the open documents, or -1 to count them.
    void UpdateCommandStates(int childCount);

    // The commands that need a document (menus by their names too).
    static const QStringList &DocumentCommands();
    // Off without a document; with documents their state is the document's.
    static const QStringList &EditingCommands();

private:
    void setEnabled(const QString &name, bool enabled);

    TMainForm *m_form;
};
