#pragma once

#include "authoring/api/iauthoringservices.h"
#include "authoring/insertcommand.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class EditorControl;
class IMainWindowHost;
class QAction;
class QComboBox;
class QMenu;

// The main window's insert commands: HTML elements, PHP code, Smarty, JavaScript,
// CSS, the DocBlock and phpDoc tags, and the text transforms. Menus, toolbars
// and handlers are built from the command tables; the rows with algorithms of
// their own are dispatched by name. Every command works on the active document
// and reads the XHTML mode and the indentation text when it runs.
class TAuthoringCommands : public QObject
{
    Q_OBJECT
public:
    explicit TAuthoringCommands(IMainWindowHost &host);

    // The questions the commands ask; dialogs unless a test sets them.
    // History.go(): the entered address; false when cancelled.
    static std::function<bool(const QString &title, const QString &prompt, QString &text)> AskText;
    // The system colour dialog seeded with a colour; invalid when cancelled.
    static std::function<QColor(const QColor &seed)> AskSystemColour;
    // The desktop colour picker: a colour, or invalid when none was picked.
    static std::function<QColor()> PickScreenColour;
    static std::function<void(const QString &title, const QString &text)> ShowInformation;
    static std::function<void(const QString &url)> OpenUrl;

    // What a command reads from the window at the moment it runs.
    TInsertContext Context() const;

    // The ways of writing text into the active document; each is one undo step
    // and does nothing without a document.
    void Wrap(const QString &open, const QString &close);
    void Insert(const QString &text);
    void Replace(const QString &text);
    void Channel(const QString &text);

    // The comment and inline todo and bug commands of the document's context menu.
    void RunCommentCommand(IAuthoringServices::TCommentCommand command);

    QColor PaletteColour() const { return m_palette; }
    // Runs the palette's change handler: "Default" follows black, the colour is written.
    void SetPaletteColour(const QColor &colour);

private slots:
    void documentCountChanged();

private:
    void build();
    void addRow(const TInsertCommand &row);
    QMenu *menuAt(const QString &path);
    QMenu *toolbarMenuAt(const QString &path);
    void buildColourPalette();
    void buildFormatBoxes();
    void buildLibraryPages();
    void buildDocumentationToolbar();
    void run(const TInsertCommand &row);
    void runAlgorithm(const TInsertCommand &row);
    void updateStates();
    void updateSelectionItems();

    EditorControl *editor() const;
    QAction *documentAction(const QString &name) const;
    QString lineBreak() const;
    // Deletes the comment around the caret; false when the caret is in none.
    bool deleteCommentAtCaret();
    void lineComment(const QString &marker);
    void blockComment(const QString &open, const QString &linePrefix, const QString &close,
                      bool indentFromCaretLine);
    void htmlComment();
    void docBlock();
    void convertLines(const TInsertCommand &row);
    void escapeSelection(QChar quote, bool around);
    void uncomment();
    void uncommentAtCaret();
    void removeCommentAtCaret();
    void transformSelection(QString (*transform)(const QString &));
    void transformDocument(const std::function<QString(const QString &)> &transform);
    void trimDocument(int mode);
    void historyGo(const TInsertCommand &row);
    void applyMarker();
    void focusEditor();

    IMainWindowHost &m_host;
    QHash<QString, TInsertCommand> m_rows;
    QList<QAction *> m_documentActions;
    QColor m_palette = Qt::black;
    QAction *m_default = nullptr;
    QMenu *m_caseSelection = nullptr;
    // The menus found or made by their paths: the tables name a few dozen menus for
    // hundreds of commands.
    QHash<QString, QPointer<QMenu>> m_menusByPath;
    QAction *m_specialToCodeSelection = nullptr;
    QAction *m_codeToSpecialSelection = nullptr;
};
