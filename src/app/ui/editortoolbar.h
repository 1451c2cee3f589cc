#pragma once

#include <QWidget>

class EditorControl;
class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class THighlighterMenu;
class TMainChildForm;
class TMainForm;
class TFlowLayout;

// The editor toolbar of a document window ("Editor"): code view, debug, run and
// localhost previews, the highlighter menu, word wrap, gutter and close. It also
// owns the window's two panels, the code view (`panel_edit`, the editor) and the
// preview (`panel_preview` with its "Web" and "Text" pages); exactly one of them
// is visible. Its buttons wrap into further rows where the window is too narrow
// for them (a large font, a narrow screen), so none is ever out of reach.
class TEditorToolbar : public QWidget
{
    Q_OBJECT
public:
    // Builds the toolbar and the panels into the window: the editor moves into
    // the code panel, the toolbar goes above it.
    static TEditorToolbar *Install(TMainChildForm *form);
    // View > "Editor": shows the document toolbars and their button groups; the
    // button items are enabled while the active document shows its toolbar.
    static void InstallViewMenu(TMainForm *form, QMenu *view);

    enum TDock { DockTop, DockBottom };

    QToolButton *btn_edit = nullptr;
    QToolButton *btn_debug = nullptr;
    QToolButton *btn_preview = nullptr;
    QToolButton *btn_localhost = nullptr;
    QToolButton *btn_syntax = nullptr;
    QToolButton *itemHelp = nullptr;
    QToolButton *btn_toolbar_wordwrap = nullptr;
    QToolButton *btn_toolbar_gutter = nullptr;
    QToolButton *SyntaxItemMulti = nullptr; // hidden twin of the intelligent item
    QToolButton *TBXButton2 = nullptr;      // "Select files..."
    QToolButton *TBXButton1 = nullptr;      // "Project files..."
    QToolButton *Edit_Close = nullptr;

    QMenu *PopupEditorDebug = nullptr;
    QMenu *PopupEditorRun = nullptr;
    QMenu *PopupEditorLocalhost = nullptr;
    QMenu *PopupEditorDock = nullptr;
    THighlighterMenu *PopupEditorHighlighters = nullptr;
    // The run menu's browsers: Internet Explorer, Firefox, Chrome, Opera, Safari.
    QAction *btn_externalpreview_ie = nullptr;
    QAction *btn_externalpreview_firefox = nullptr;
    QAction *btn_externalpreview_chrome = nullptr;
    QAction *btn_externalpreview_opera = nullptr;
    QAction *btn_externalpreview_safari = nullptr;

    QWidget *panel_edit = nullptr;
    QWidget *panel_preview = nullptr;
    QTabWidget *SpTBXTabControl1 = nullptr;
    QLineEdit *edURL = nullptr;
    QToolButton *btnBrowserGo = nullptr;
    QLabel *lbl_statusbar = nullptr;
    QPlainTextEdit *memoOutput = nullptr;

    TMainChildForm *Form() const { return m_form; }
    EditorControl *Editor() const;

    // Back to the code view: the editor panel shows and takes the focus.
    void btn_editClick();
    // The preview panel shows (the run and localhost previews call it).
    void ShowPreview();
    bool IsCodeView() const;

    TDock Dock() const { return m_dock; }
    void SetDock(TDock dock);

    // Shown, and the debug, run, localhost and highlighter buttons shown, as the
    // editor toolbar preferences say.
    void ApplyPreferences();

    // The word-wrap and gutter buttons follow the editor.
    void UpdateSwitches();
    // The main window's run and localhost buttons as the last highlighter
    // choice left them.
    bool MainRunEnabled() const { return m_mainRun; }
    bool MainLocalEnabled() const { return m_mainLocal; }
    void SetMainButtons(bool run, bool local);

signals:
    // The main window's buttons follow the document's highlighter.
    void MainButtonsChanged(bool run, bool local);
    // "Select files..." and "Project files..." ask the main window for its lists.
    void SelectFilesRequested();
    void ProjectFilesRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TEditorToolbar(TMainChildForm *form);
    QToolButton *addButton(const char *name, const QString &caption, bool checkable = false);
    void addSeparator();
    void buildPanels(QVBoxLayout *layout);
    void buildMenus();
    void previewIn(int target);
    void setButtonVisible(QToolButton *button, bool visible);

    TMainChildForm *m_form;
    TFlowLayout *m_rows = nullptr;
    QButtonGroup *m_views = nullptr;
    TDock m_dock = DockTop;
    bool m_mainRun = true;
    bool m_mainLocal = true;
    bool m_shown = false;
};
