#pragma once

#include "base/highlighterscheme.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

// The "Syntax Highlighters" page: the colour scheme of each highlighter, read
// from its file in the settings folder's "Syntax" folder on the first visit
// and written back on OK, each file only when its scheme changed.
class TSchemesPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSchemesPage(QWidget *parent = nullptr);

    struct TEntry
    {
        const char *caption; // "PHP", "CSS", ...
        const char *file;    // "syntax_php2.dat"
        THighlighterScheme scheme;
        bool changed = false;
    };

    // Reads the files (once). A damaged file is kept aside as ".bak" and made
    // again from the highlighter's colours by WriteMissingFiles; a missing one
    // is made so too.
    void Load(const QString &syntaxFolder);
    // Writes every scheme file that is missing (the main window's step).
    std::function<void()> WriteMissingFiles;
    // What became of the damaged files of the last Load: "file kept as file.bak",
    // or "file cannot be read" where it could not be moved.
    const QStringList &Damaged() const { return m_damaged; }
    bool Loaded() const { return m_loaded; }
    // Writes the changed schemes; false with the file that failed.
    bool Save(QString &error);

    QList<TEntry> &Entries() { return m_entries; }
    // Selects a highlighter and an attribute by name (tests and callers).
    void Select(const QString &caption, const QString &attribute);
    // Changes the selected attribute.
    void SetForeground(unsigned rgb);
    void SetStyle(int style);
    // Puts the selected highlighter back to its stock colours and writes its
    // file at once: a web highlighter only its own language's attributes and
    // the inactive-code colours, any other all of them. The error, or "".
    QString ResetCurrent();
    // Asks whether to reset (the page's own question box when unset).
    std::function<bool(const QString &question)> Confirm;
    // The inactive-code colour chosen in the dialog, as the files hold colours.
    std::function<long long()> InactiveForeground;
    // Takes the attributes of a scheme file that the selected highlighter has;
    // the others are left out. The count taken; -1 for an unreadable file.
    int Import(const QString &path);

private:
    TEntry *current();
    THighlighterScheme::TAttribute *currentAttribute();
    void showHighlighter();
    void showAttribute();
    void changeAttribute(const std::function<void(THighlighterScheme::TAttribute &)> &edit);

    QString m_folder;
    bool m_loaded = false;
    QStringList m_damaged;
    QList<TEntry> m_entries;
    QComboBox *m_highlighters = nullptr;
    QListWidget *m_attributes = nullptr;
    QPushButton *m_foreground = nullptr;
    QPushButton *m_background = nullptr;
    QList<QCheckBox *> m_styles;
    bool m_showing = false;
};
