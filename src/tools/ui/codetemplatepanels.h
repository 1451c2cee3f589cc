#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class EditorControl;
class QDockWidget;
class IMainWindowHost;
class QToolBar;
class TfrmCodeTemplates;

// The main window's "Code Snippets" and "Templates" panels: their docks and
// toolbars, what a double click does in each, and their two files.
class TCodeTemplatePanels : public QObject
{
    Q_OBJECT
public:
    explicit TCodeTemplatePanels(IMainWindowHost &host);
    ~TCodeTemplatePanels() override;

    // The trees, each made with its panel when first shown or asked for.
    TfrmCodeTemplates *Snippets();
    TfrmCodeTemplates *Templates();

    enum class Tree { Snippets, Templates };
    // Appends the file's tree (its panel made for it where the file is there); a file
    // that cannot be read is kept aside as ".bak" and recorded with the start's
    // damaged files, which the user hears of once.
    void Load(Tree tree, const QString &fileName);
    // Writes a changed tree; a failure (a damaged file that could not be kept aside
    // is not written over) is told.
    void Save(Tree tree, const QString &fileName);

    // The snippet into the active document at its caret.
    void frmCodeSnippetsVSTDblClick();
    // A new document of the template's language holding the template.
    void frmCodeTemplatesVSTDblClick();
    // The focused snippet into editor at its caret (drops onto a document).
    void InsertSnippet(EditorControl *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeSnippets();
    QWidget *makeTemplates();
    QWidget *makePanel(TfrmCodeTemplates *frame, QToolBar *toolbar);
    void applyEditorSettings(EditorControl *editor);
    EditorControl *activeEditor() const;

    IMainWindowHost &m_host;
    QPointer<TfrmCodeTemplates> frmCodeSnippets;
    QPointer<TfrmCodeTemplates> frmCodeTemplates;
    QPointer<QDockWidget> m_snippetsDock;
    QPointer<QDockWidget> m_templatesDock;
};
