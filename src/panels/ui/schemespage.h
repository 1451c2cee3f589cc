#pragma once

#include "base/highlighterscheme.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class EditorControl;
class IWebHighlighters;
class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The "Syntax Highlighters" page: the colour scheme of each highlighter, read
// from its file in the settings folder's "Syntax" folder on the first visit;
// every file is written at each switch of highlighter, and on OK each file
// whose scheme changed since. The four web
// highlighters share one engine with the open editors: an edit of theirs shows
// there (and in the page's preview) at once, goes into all four web files, and
// is taken back from the files when the dialog is cancelled. The others' edits
// show in the preview at once and reach the editors on OK.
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
        // Its file is damaged and could not be kept aside: never written.
        bool unwritable = false;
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
    // Writes every scheme, changed or not (a switch of highlighter does); false with
    // the error naming the file that failed.
    bool SaveAll(QString &error);
    // Shows an error of a write the page made on its own (the dialog's box).
    std::function<void(const QString &)> ShowError;
    // The saved files are the page's now: the next Save writes only new edits. Kept
    // apart from Save so that a later failing step of OK can have them written again.
    void MarkSaved();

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
    // the others are left out, and writes the highlighter's own file at once (the
    // HTML one waits for the next switch or OK). The count taken; -1 for an
    // unreadable file.
    int Import(const QString &path);
    // Writes the selected highlighter's scheme, as the page shows it, to a file of
    // the user's; the error, or "".
    QString Export(const QString &path);

    // The web highlighters the open editors show; unset, edits wait for OK.
    IWebHighlighters *Web = nullptr;
    // Shows in an editor the documents' own highlighter of a scheme file in a
    // scheme's colours, or takes it away for an empty file name (the main
    // window's); false when there is no such highlighter. Unset, only the web
    // highlighters are previewed.
    std::function<bool(EditorControl *editor, const QString &schemeFile,
                       const THighlighterScheme &scheme)>
        ShowHighlighter;
    // The read-only preview of the chosen highlighter's sample text.
    EditorControl *Preview() const { return m_preview; }
    // Selects the attribute of the preview's token at a buffer position (a click
    // there); false when the chosen highlighter lists no attribute of that name.
    bool PickAt(long position);
    // Puts the scheme files' colours back into the web highlighters for every
    // attribute edited here (the dialog closes without OK).
    void RestoreLiveEdits();

private:
    TEntry *current();
    // The listed attribute of a name (its own or the shown one), or nullptr.
    QListWidgetItem *findAttribute(const QString &name, Qt::CaseSensitivity cs) const;
    THighlighterScheme::TAttribute *currentAttribute();
    void showHighlighter();
    void showAttribute();
    void changeAttribute(const std::function<void(THighlighterScheme::TAttribute &)> &edit);
    // Sets an attribute of an entry; of a web entry in all four web entries.
    void setAttribute(TEntry &entry, const THighlighterScheme::TAttribute &attribute);
    // The web highlighter an entry colours ("PHP", "CSS", ...), empty for the others.
    static QString webItem(const TEntry &entry);
    // Hands changed attributes of a web entry to the open editors at once.
    void showLive(const TEntry &entry, const QList<THighlighterScheme::TAttribute> &changed);
    void showPreview();
    // A scheme file to export to or import from (a QFileDialog::AcceptMode); "" when
    // cancelled.
    QString askFile(int mode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_folder;
    bool m_loaded = false;
    QStringList m_damaged;
    QList<TEntry> m_entries;
    QComboBox *m_highlighters = nullptr;
    QListWidget *m_attributes = nullptr;
    QPushButton *m_foreground = nullptr;
    QPushButton *m_background = nullptr;
    QList<QCheckBox *> m_styles;
    // Reset, Export, Import and Folder.
    QList<QPushButton *> m_buttons;
    EditorControl *m_preview = nullptr;
    bool m_showing = false;
    // Attributes shown live, by the scheme file they were last edited through.
    QHash<QString, QString> m_liveEdits;
};
