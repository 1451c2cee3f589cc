#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class EditorControl;
class QCheckBox;
class QLineEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// What the templates dialog edits: the 14 template texts (in the order of the
// template files), the two HTML switches and the user details the
// placeholders fill in.
struct TTemplateSet
{
    QStringList Texts;
    bool UseHtmlTemplate = false; // instead of the built-in HTML start
    bool AddHeader = false;       // the document type line before it
    QString UserName;
    QString UserEmail;
    QString UserCompany;
};

// "Edit Default Templates": one editor per language, chosen in a tree. The
// dialog works on copies and hands them back however it is closed.
class Tdlg_EditTemplates : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlg_EditTemplates(const TTemplateSet &templates, QWidget *parent = nullptr);

    // The tree's captions, one per template.
    static QStringList LanguageCaptions();
    // The placeholders in their replacement order.
    static QStringList Placeholders();
    // The placeholders that continue what is typed ("[$u" gives "[$username]").
    static QStringList ParametersFor(const QString &typed);

    TTemplateSet Templates() const;
    // Called once when the dialog closes, by any way.
    std::function<void(const TTemplateSet &)> OnHandBack;

    QTreeWidget *Tree() const { return m_tree; }
    EditorControl *Editor(int language) const { return m_editors.value(language); }
    int CurrentLanguage() const;
    void SelectLanguage(int language);
    // The completion list of the current editor (Ctrl+Space), limited to what
    // stands before the caret.
    void ShowParameters();
    // Puts a placeholder at the current editor's caret in place of the part
    // already typed.
    void InsertParameter(const QString &parameter);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createPanel(int language, const QString &text);
    QString typedPrefix(EditorControl *editor) const;
    void currentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);

    QTreeWidget *m_tree;
    QStackedWidget *m_panels;
    QList<EditorControl *> m_editors;
    QCheckBox *m_useHtml = nullptr;
    QCheckBox *m_addHeader = nullptr;
    QLineEdit *m_userName;
    QLineEdit *m_userEmail;
    QLineEdit *m_userCompany;
    bool m_handedBack = false;
};
