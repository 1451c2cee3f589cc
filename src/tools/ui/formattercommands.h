#pragma once

#include <QObject>
#include <QString>

class EditorControl;
class IEditorHighlighter;
class IMainWindowHost;

// The minifier and formatter commands of the CSS, JavaScript and Tools menus. Each takes
// the active editor's selection, or its whole text when nothing is selected, shows the
// dialog with its first preview and on OK puts the preview's text back as one undo step.
class TFormatterCommands : public QObject
{
    Q_OBJECT
public:
    explicit TFormatterCommands(IMainWindowHost &host, QObject *parent = nullptr);

    void btnMinifierCSSClick();
    void btnJavaScriptMinifierClick();
    void SpTBXItem317Click();
    void btnJavaScriptFormatterClick();
    void btnFormatterHTMLClick();

private:
    void runMinifier(int mode);
    void runFormatter(int mode);
    EditorControl *activeEditor() const;
    IEditorHighlighter *webHighlighter(const QString &item) const;
    void writeBack(EditorControl *editor, bool selection, const QString &text);

    IMainWindowHost &m_host;
};

// Adds the five commands to the CSS, JavaScript and Tools menus.
void RegisterFormatterCommands(IMainWindowHost &host);
