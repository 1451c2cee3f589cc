#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabBar;
class TSearchSettings;

// "Find and Replace": a non-modal window over the main window that edits the
// search settings and hands each request to the main window. One at a time:
// it is made when shown and freed when closed.
class TfrmSearchReplace : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSearchReplace(QWidget *parent = nullptr);
    ~TfrmSearchReplace() override;

    // The open window, or nullptr.
    static TfrmSearchReplace *Instance();

    // Binds the settings and the request callback (mode 1..6) and enables the
    // scopes that can be searched.
    void Bind(TSearchSettings *settings, bool documentsOpen, bool projectLoaded,
              std::function<void(int mode)> run);
    void LoadFromSettings();
    void SaveToSettings();
    // The text boxes complete what is typed from their history, or not.
    void SetHistoryCompletion(bool on);
    static void SetBoxCompletion(QComboBox *box, bool on);
    void UpdateControls();
    // Runs one of the four request buttons' modes.
    void RunRequest(int mode);
    // 0 the find layout, 1 the replace layout.
    void SetLayout(int tab);
    bool RequestRun() const { return m_requestRun; }

    // The folder of the active document for "Current directory"; empty: disabled.
    QString CurrentDirectory;
    // Called as the window closes.
    std::function<void(TfrmSearchReplace *)> OnClosed;

    QTabBar *TabControl1 = nullptr;
    QComboBox *cbSearch = nullptr;
    QComboBox *cbReplace = nullptr;
    QLabel *lblReplaceWith = nullptr;
    QGroupBox *gbOptions = nullptr;
    QCheckBox *cbCaseSensitive = nullptr;
    QCheckBox *cbWholeWordsOnly = nullptr;
    QRadioButton *rbRegExpr = nullptr;
    QRadioButton *rbWildcards = nullptr;
    QRadioButton *rbPlainText = nullptr;
    QCheckBox *cbBackward = nullptr;
    QCheckBox *cbMarkResults = nullptr;
    QCheckBox *cbCloseDialog = nullptr;
    QGroupBox *gbScope = nullptr;
    QRadioButton *rbSelectedText = nullptr;
    QRadioButton *rbCurrentGlobal = nullptr;
    QRadioButton *rbCurrentCaret = nullptr;
    QRadioButton *rbAllOpened = nullptr;
    QRadioButton *rbProjectFiles = nullptr;
    QRadioButton *rbSelectedDirectory = nullptr;
    QComboBox *cbDirectory = nullptr;
    QPushButton *btnBrowse = nullptr;
    QPushButton *btnCurrDir = nullptr;
    QCheckBox *cbIncludeSubDir = nullptr;
    QComboBox *cbMasks = nullptr;
    QPushButton *btnFind = nullptr;
    QPushButton *btnFindAll = nullptr;
    QPushButton *btnReplace = nullptr;
    QPushButton *btnReplaceAll = nullptr;
    QPushButton *btnFindNext = nullptr;
    QPushButton *btnFindPrevious = nullptr;
    QPushButton *btnClose = nullptr;

    // Escape closes the window as "&Close" does.
    void reject() override { close(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QRadioButton *scopeButton(int scope) const;
    QRadioButton *methodButton(int method) const;
    int checkedScope() const;
    int checkedMethod() const;

    TSearchSettings *m_settings = nullptr;
    std::function<void(int)> m_run;
    bool m_requestRun = false;
    bool m_running = false;
    bool m_closed = false;
};
