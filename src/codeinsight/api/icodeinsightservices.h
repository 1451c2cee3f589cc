#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class EditorControl;

// What subsystem 1 uses of code insight and formatting: the code manager and
// the beautifier profiles. The codeinsight subsystem implements it and
// registers it in Services(). Every call runs on the main thread.

// The beautifier profiles document ("codeFormat" root); opaque here.
class ICodeFormatDocument
{
public:
    virtual ~ICodeFormatDocument() = default;
    virtual bool SaveToFile(const QString &fileName) = 0;
};

// The HTML attribute values of "Data/html_attr.xml" ("htmlAttributeValues" root).
class IHtmlAttributeValues
{
public:
    virtual ~IHtmlAttributeValues() = default;
};

// The syntax checks' settings the main window hands to the code manager.
struct TSyntaxCheckSettings
{
    bool PhpCheck = false;
    bool HtmlCssCheck = false;
    QString InterpreterPath;
    QString InterpreterConfigPath;
    QString BugPrefix1;
    QString BugPrefix2;
    QString TodoPrefix1;
    QString TodoPrefix2;
    // Milliseconds between the last change and the check; below 0 keeps the
    // interval the checks have.
    int Interval = -1;
};

// A declaration found for an identifier. Line is 0-based, Column a 0-based byte
// offset in that line. Kind is the code model's item kind (3 function, 4 variable,
// 5 constant, 6 class, 7 interface, 10 namespace, 14 CSS id, 15 CSS class, 16-19
// JavaScript); OwnerClass names the class of a method, property or class constant.
struct TCodeDeclaration
{
    QString Name;
    QString FileName;
    int Line = 0;
    int Column = 0;
    int Kind = 0;
    QString OwnerClass;
    QString Namespace;
    // The class a variable holds or a class alias ("self", "parent") stands for.
    QString TypeName;
};

// The project scan's filters, as the projects subsystem loads them from a
// project. Called on the project-loading thread; must be safe there. Use 0 asks
// whether the entry is parsed, use 1 whether it is listed in the project files.
class IProjectScanFilter
{
public:
    virtual ~IProjectScanFilter() = default;
    virtual bool MatchDirectory(const QString &path, int use) const = 0;
    virtual bool MatchFile(const QString &path, int use) const = 0;
};

// What the project scan walks: the top-level workspace entries of a project
// ("TFSLocalDirectoryItem" folders walked recursively, "TFSLocalFileItem"
// files tested by name; other classes skipped) and the project's filters.
struct TProjectScanRequest
{
    struct TRoot
    {
        QString ClassName;
        QString Path;
    };
    QList<TRoot> Roots;
    std::shared_ptr<const IProjectScanFilter> Filter;
};

// One to-do (Kind 0) or bug (Kind 1) comment of a listed file. Line and Column
// count from 1.
struct TUserItemEntry
{
    int Kind = 0;
    int Column = 0;
    int Line = 0;
    QString Text;
};

// The code explorer's settings: function names with their parameters, and the groups
// that open by themselves when they are made or fill.
struct TCodeExplorerOptions
{
    bool ShowFunctionParams = true;
    bool ExpandDependencies = false;
    bool ExpandFunctions = true;
    bool ExpandVariables = true;
    bool ExpandConsts = false;
    bool ExpandClasses = true;
    bool ExpandInterfaces = false;
    bool ExpandClassImplements = false;
    bool ExpandInterfaceExtends = false;
    // A node the user selects opens its children too.
    bool AutoExpandOnSelect = false;
};

class ICodeManager
{
public:
    virtual ~ICodeManager() = default;
    virtual void AddFile(const QString &documentPath) = 0;
    virtual void RemoveFile(const QString &documentPath) = 0;
    virtual void AttachEditor(const QString &documentPath, EditorControl *editor) = 0;
    virtual void EditorChanged(EditorControl *editor) = 0;
    virtual void DetachEditor(EditorControl *editor) = 0;
    virtual bool SetActiveEditor(EditorControl *editor) = 0;
    virtual void RenameFile(EditorControl *editor, const QString &newName) = 0;
    virtual bool IsCompletionVisible() const = 0;
    virtual void RestartCodeHintTimer() = 0;
    // Hands found the declarations of the name at point (the editor's 0-based column and
    // line) and the name: at once, or in a large file once the parse of its current text
    // arrives. Not called when the user moved the caret, typed or left the editor before.
    using TDeclarationsFound =
        std::function<void(const QList<TCodeDeclaration> &declarations, const QString &identifier)>;
    virtual void FindDeclarations(EditorControl *editor, QPoint point,
                                  TDeclarationsFound found) = 0;
    virtual QStringList GetProjectFiles() const = 0;
    // 0 PHP 4, 1 PHP 5.
    virtual void SetPhpVersion(int index) = 0;
    virtual void SetSyntaxCheckSettings(const TSyntaxCheckSettings &settings) = 0;

    // The project scan. LoadProjectFiles runs on the project-loading thread:
    // it forgets the listed files, walks the request's roots and queues the
    // files to parse; SetProjectLoaded (any thread) asks a running scan to stop
    // early. ClearFiles forgets every listed file.
    virtual void LoadProjectFiles(const TProjectScanRequest &request) = 0;
    virtual void SetProjectLoaded() = 0;
    virtual void ClearFiles() = 0;
    // True while the parse thread works through its queue.
    virtual bool IsThreadWorking() const = 0;
    // Raised on the main thread when the parse thread starts (true) and stops
    // (false) working. Handlers stay until the manager goes.
    virtual void AddThreadStatusHandler(std::function<void(bool working)> handler) = 0;
    // Calls visit, under the manager's lock, with each listed file that has
    // to-do or bug comments and those comments.
    virtual void EnumUserItems(
        const std::function<void(const QString &fileName,
                                 const QList<TUserItemEntry> &items)> &visit) = 0;

    // The completion switches (bit n is option n; 0x101A7FFD by default) and the
    // timings of the preferences: the auto-completion pause, the typing pause
    // before the current file is parsed again, the parse thread's rest after
    // each file (milliseconds), and the parse thread's nice value.
    virtual void SetCompletionOptions(uint32_t options) { (void)options; }
    virtual void SetExplorerOptions(const TCodeExplorerOptions &options) { (void)options; }
    virtual void SetTimings(int completionAutoTimer, int waitAfterFileChange,
                            int threadWaitAfterProcess, int threadNice)
    {
        (void)completionAutoTimer;
        (void)waitAfterFileChange;
        (void)threadWaitAfterProcess;
        (void)threadNice;
    }
};

class ICodeInsightServices
{
public:
    virtual ~ICodeInsightServices() = default;
    // The one code manager, owned by the service.
    virtual ICodeManager *CodeManager() = 0;
    // Raises EVelmoraError on an unreadable file.
    virtual std::unique_ptr<ICodeFormatDocument> LoadCodeFormat(const QString &fileName) = 0;
    virtual std::unique_ptr<ICodeFormatDocument> NewCodeFormat() = 0;
    virtual void AddDefaultCodeFormatProfile(ICodeFormatDocument &profiles) = 0;
    // Empty profile name: the document's last profile. False when none has it.
    virtual bool LoadProfile(ICodeFormatDocument &profiles, const QString &profileName) = 0;
    // Raises EVelmoraError on a missing or malformed file.
    virtual std::unique_ptr<IHtmlAttributeValues>
    LoadHtmlAttributeValues(const QString &fileName) = 0;
    virtual std::unique_ptr<IHtmlAttributeValues> NewHtmlAttributeValues() = 0;
    // One of the 135 known HTML elements (any case) that is not empty.
    virtual bool TagNeedsClosing(const QString &tagName) const = 0;
    // The HTML code inspector follows the editor.
    virtual void SetInspectorEditor(EditorControl *editor) = 0;
    // Jumps to the one declaration meant by word, or lets the user choose among items
    // in the "Go to Declaration" list. flags: the kinds offered (127 all); file: the
    // file the list is limited to, or empty.
    virtual void GotoDeclaration(const QList<TCodeDeclaration> &items, int flags,
                                 const QString &file, const QString &word)
    {
        (void)items;
        (void)flags;
        (void)file;
        (void)word;
    }
};
