#include "codeinsight/ui/editorcodemanager.h"

#include "app/api/services.h"
#include "base/velmoraerror.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeinsightcss.h"
#include "codeinsight/codeinsightjs.h"
#include "codeinsight/codeinsightphp.h"
#include "codeinsight/codejsitembuilder.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/codephpitembuilder.h"
#include "codeinsight/htmlattributevalues.h"
#include "codeinsight/ui/codecompletionpopup.h"
#include "codeinsight/ui/codeeditorcaret.h"
#include "codeinsight/ui/codeparamhint.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/api/iweblanguageservices.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

constexpr unsigned LanguageMarkup = 1;
constexpr unsigned LanguageCss = 2;
constexpr unsigned LanguageJs = 4;
constexpr unsigned LanguagePhp = 8;
constexpr int WaitForParse = 5000;

TCodeManager::TEditor Handle(EditorControl *editor)
{
    return editor;
}

EditorControl *EditorOf(TCodeManager::TEditor handle)
{
    return const_cast<EditorControl *>(static_cast<const EditorControl *>(handle));
}

bool IsTriggerChar(QChar c)
{
    return QStringLiteral("</{&:.$@!\\> ").contains(c);
}

// Only letters and "_" start a word that the pause may complete.
bool ArmsAutoTrigger(const QString &text)
{
    return text.size() == 1 && (text.at(0).isLetter() || text.at(0) == QLatin1Char('_'));
}

// The call the caret stands in on its line: the text before its "(" and the index of the
// parameter at the caret. False outside a call.
bool FindCall(const QString &before, QString &head, int &paramIndex)
{
    int depth = 0;
    int commas = 0;
    QChar quote;
    for (int i = int(before.size()) - 1; i >= 0; --i) {
        const QChar c = before.at(i);
        if (!quote.isNull()) {
            if (c == quote && (i == 0 || before.at(i - 1) != QLatin1Char('\\')))
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
            ++depth;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
            if (depth == 0) {
                if (c == QLatin1Char('['))
                    return false;
                head = before.left(i);
                paramIndex = commas;
                return !TCodePhpItemBuilder::IdentifierBefore(head).isEmpty();
            }
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            ++commas;
        } else if (c == QLatin1Char(';') && depth == 0) {
            return false;
        }
    }
    return false;
}

} // namespace

TEditorCodeManager::TEditorCodeManager(const QString &dataDir, QWidget *window, TServices &services)
    : m_window(window)
    , m_services(services)
    , m_manager(std::make_unique<TCodeManager>(dataDir))
    , m_php(std::make_unique<TCodeInsightPhp>())
    , m_js(std::make_unique<TCodeInsightJs>())
    , m_html(std::make_unique<TCodeInsight>(1))
    , m_css(std::make_unique<TCodeInsightCss>())
    // Windows of their own, not children of the main window: they live as long as this.
    , m_popup(new TCodeCompletionPopup(nullptr))
    , m_hint(new TCodeParamHint(nullptr))
{
    ShowError = [this](const QString &text) {
        QMessageBox::critical(m_window, QApplication::applicationName(), text);
    };
    m_manager->OnGetEditorLines = [](TCodeManager::TEditor handle, QByteArrayList &lines) {
        const EditorControl *editor = EditorOf(handle);
        const int count = editor->lineCount();
        lines.clear();
        lines.reserve(count);
        for (int i = 0; i < count; ++i)
            lines << editor->lineUtf8(i);
        return true;
    };
    m_manager->OnClosePopup = [this] { m_popup->Close(); };
    m_manager->OnPopupVisible = [this] { return m_popup->IsShown(); };
    m_manager->OnHookEditor = [this](TCodeManager::TEditor handle, bool on) {
        Hook(EditorOf(handle), on);
    };
    m_manager->OnLoadError = [this](const QString &text) {
        // One report a text: a file that keeps failing is not reported at every list.
        if (text == m_errorShown)
            return;
        m_errorShown = text;
        if (ShowError)
            ShowError(text);
    };
    m_php->OnRelease = [this] { m_manager->ReleaseHeldFiles(); };
    m_js->OnRelease = [this] { m_manager->ReleaseHeldFiles(); };
    m_popup->OnReinitCompletion = [this] {
        if (m_current)
            ShowCompletion(QChar(0), false);
    };
    m_popup->OnPhpAccepted = [this] { RestartCodeHintTimer(); };
    PickColour = [this] { return QColorDialog::getColor(Qt::white, m_window); };
    // The colour entry of a values list asks for the colour instead of writing its name.
    m_popup->OnCompletionAccept = [this](TCodeInsight *insight, int row, bool &handled) {
        if (insight->FilteredItemText(row) != QLatin1String("color/dialog") || !m_current)
            return;
        handled = true;
        EditorControl *editor = m_current;
        const int caret = TCodeEditorCaret::CharIndex(editor);
        const QString filter = insight->Filter;
        m_popup->Close();
        const QColor colour = PickColour ? PickColour() : QColor();
        if (!colour.isValid() || !IsCurrent(editor))
            return;
        TCodeInsightEdit edit;
        edit.Start = qMax(0, caret - int(filter.size()));
        edit.End = caret;
        edit.Text = colour.name();
        TCodeEditorCaret::Apply(editor, edit);
    };
    m_autoTimer.setSingleShot(true);
    m_autoTimer.setInterval(1000);
    connect(&m_autoTimer, &QTimer::timeout, this, [this] { AutoTimerFired(); });
    m_hintTimer.setSingleShot(true);
    m_hintTimer.setInterval(500);
    connect(&m_hintTimer, &QTimer::timeout, this, [this] { HintTimerFired(); });
}

TEditorCodeManager::~TEditorCodeManager()
{
    m_autoTimer.stop();
    m_hintTimer.stop();
    m_popup->Close();
    if (m_current)
        Hook(m_current, false);
    m_manager->OnHookEditor = nullptr;
    m_manager->OnClosePopup = nullptr;
    m_manager->OnPopupVisible = nullptr;
    m_manager->OnLoadError = nullptr;
    // The list's items belong to the manager's containers.
    m_php->OnRelease = nullptr;
    m_js->OnRelease = nullptr;
    m_manager.reset();
    delete m_popup;
    delete m_hint;
}

// ---- the file list ----

void TEditorCodeManager::AddFile(const QString &documentPath)
{
    m_manager->AddFile(documentPath);
}

void TEditorCodeManager::RemoveFile(const QString &documentPath)
{
    m_manager->RemoveFile(documentPath);
}

void TEditorCodeManager::AttachEditor(const QString &documentPath, EditorControl *editor)
{
    m_manager->AttachEditor(documentPath, Handle(editor));
    if (editor && !m_watched.contains(editor)) {
        // An editor that goes without being detached leaves no dangling record.
        m_watched.insert(editor);
        connect(editor, &QObject::destroyed, this, [this, editor] {
            m_watched.remove(editor);
            m_manager->DetachEditor(Handle(editor));
        });
    }
}

void TEditorCodeManager::EditorChanged(EditorControl *editor)
{
    m_manager->EditorChanged(Handle(editor));
}

void TEditorCodeManager::DetachEditor(EditorControl *editor)
{
    if (IsCurrent(editor)) {
        m_popup->Close();
        m_hint->hide();
    }
    m_manager->DetachEditor(Handle(editor));
}

bool TEditorCodeManager::SetActiveEditor(EditorControl *editor)
{
    m_hint->hide();
    return m_manager->SetActiveEditor(Handle(editor));
}

void TEditorCodeManager::RenameFile(EditorControl *editor, const QString &newName)
{
    m_manager->RenameFile(Handle(editor), newName);
}

bool TEditorCodeManager::IsCompletionVisible() const
{
    return m_popup->IsShown();
}

void TEditorCodeManager::RestartCodeHintTimer()
{
    if (!m_current)
        return;
    m_hintTimer.stop();
    m_hintTimer.start();
}

QList<TCodeDeclaration> TEditorCodeManager::FindDeclarations(EditorControl *editor, QPoint point,
                                                             QString &identifier)
{
    (void)editor;
    (void)point;
    identifier.clear();
    return {};
}

QStringList TEditorCodeManager::GetProjectFiles() const
{
    return m_manager->GetProjectFiles();
}

void TEditorCodeManager::SetPhpVersion(int index)
{
    m_popup->Close();
    m_hint->hide();
    m_manager->SetPhpVersion(index);
}

void TEditorCodeManager::SetSyntaxCheckSettings(const TSyntaxCheckSettings &settings)
{
    m_manager->SetUserItemPrefixes(settings.TodoPrefix1, settings.TodoPrefix2, settings.BugPrefix1,
                                   settings.BugPrefix2);
}

void TEditorCodeManager::LoadProjectFiles(const TProjectScanRequest &request)
{
    m_manager->LoadProjectFiles(request);
}

void TEditorCodeManager::SetProjectLoaded()
{
    m_manager->CancelProjectScan();
}

void TEditorCodeManager::ClearFiles()
{
    m_manager->ClearFiles();
}

bool TEditorCodeManager::IsThreadWorking() const
{
    return m_manager->IsThreadWorking();
}

void TEditorCodeManager::AddThreadStatusHandler(std::function<void(bool working)> handler)
{
    m_manager->AddThreadStatusHandler(std::move(handler));
}

void TEditorCodeManager::EnumUserItems(
    const std::function<void(const QString &, const QList<TUserItemEntry> &)> &visit)
{
    m_manager->EnumUserItems(visit);
}

void TEditorCodeManager::SetCompletionOptions(uint32_t options)
{
    m_options = options;
    m_php->Options = options;
    m_js->Options = options;
    m_html->Options = options;
    m_css->Options = options;
    if (!HasOption(options, ccoAutoTrigger))
        m_autoTimer.stop();
}

void TEditorCodeManager::SetExplorerOptions(const TCodeExplorerOptions &options)
{
    if (OnExplorerOptions)
        OnExplorerOptions(options);
}

void TEditorCodeManager::SetTimings(int completionAutoTimer, int waitAfterFileChange,
                                    int threadWaitAfterProcess, int threadNice)
{
    m_autoTimer.setInterval(qMax(0, completionAutoTimer));
    m_manager->SetWaitAfterFileChange(waitAfterFileChange);
    m_manager->SetThreadWaitAfterProcess(qMax(0, threadWaitAfterProcess));
    m_manager->SetThreadNice(threadNice);
}

// ---- the current editor's keys ----

void TEditorCodeManager::Hook(EditorControl *editor, bool on)
{
    if (!editor)
        return;
    if (on) {
        if (m_current && !IsCurrent(editor))
            Hook(m_current, false);
        m_current = editor;
        m_currentObject = editor;
        editor->installEventFilter(this);
        m_editorConnections << connect(editor, &QsciScintillaBase::SCN_CHARADDED, this,
                                       [this](int ch) { CharAdded(ch); });
    } else {
        editor->removeEventFilter(this);
        for (const QMetaObject::Connection &c : std::as_const(m_editorConnections))
            disconnect(c);
        m_editorConnections.clear();
        if (IsCurrent(editor)) {
            m_autoTimer.stop();
            m_hintTimer.stop();
            m_current = nullptr;
            m_currentObject = nullptr;
        }
    }
}

bool TEditorCodeManager::eventFilter(QObject *watched, QEvent *event)
{
    if (IsCurrent(watched) && event->type() == QEvent::KeyPress)
        return EditorKeyPressed(m_current, static_cast<QKeyEvent *>(event));
    if (IsCurrent(watched) && event->type() == QEvent::ShortcutOverride) {
        // The list's keys and the two completion keys belong to the editor while it has
        // the focus, before any menu command of the same key.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const bool shortcut = key->key() == Qt::Key_Space && ctrl;
        bool listKey = m_popup->IsShown() && key->key() != Qt::Key_Control;
        if (listKey && ctrl) {
            // The editor's clipboard and undo keys and Ctrl+Left stay with the list; any
            // other command closes it and runs as usual.
            static const QList<int> kept = {Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z,
                                            Qt::Key_Left};
            if (!kept.contains(key->key())) {
                m_popup->Close();
                listKey = false;
            }
        }
        if (shortcut || listKey) {
            event->accept();
            return true;
        }
    }
    if (IsCurrent(watched) && event->type() == QEvent::FocusOut && m_popup->IsShown()) {
        // The list goes with the editor's focus. A platform that activated the list's own
        // window gives the focus back: the editor keeps the keyboard while the list shows.
        QWidget *active = QApplication::activeWindow();
        if (active == m_popup || active == m_hint) {
            m_current->window()->activateWindow();
            m_current->setFocus();
        } else {
            m_popup->Close();
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TEditorCodeManager::EditorKeyPressed(EditorControl *editor, QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (m_popup->IsShown()) {
        bool passOn = false;
        if (!m_popup->KeyPressed(event, passOn))
            return false;
        return !passOn;
    }
    const bool ctrlOrAlt = mods & (Qt::ControlModifier | Qt::AltModifier);
    if (!ctrlOrAlt) {
        if (HasOption(m_options, ccoAutoTrigger) && ArmsAutoTrigger(event->text())) {
            m_autoTimer.stop();
            m_autoTimer.start();
            m_autoCaret = QPoint(TCodeEditorCaret::CharIndex(editor), editor->caretLine());
        } else {
            m_autoTimer.stop();
        }
    }
    if (event->key() == Qt::Key_Space && (mods & Qt::ControlModifier)) {
        if (mods == Qt::ControlModifier) {
            if (!editor->isReadOnly())
                ShowCompletion(QChar(0), true);
            return true;
        }
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
            ShowParamHint();
            return true;
        }
    }
    if (event->key() == Qt::Key_Escape && m_hint->isVisible())
        m_hint->hide();
    return false;
}

void TEditorCodeManager::CharAdded(int ch)
{
    if (!m_current || m_popup->IsShown() || ch <= 0 || ch > 0xFFFF)
        return;
    const QChar c(ch);
    if (IsTriggerChar(c))
        ShowCompletion(c, false);
    if (c == QLatin1Char('(') || c == QLatin1Char(','))
        RestartCodeHintTimer();
    else if (c == QLatin1Char(')') && m_hint->isVisible())
        m_hint->hide();
}

void TEditorCodeManager::AutoTimerFired()
{
    m_autoTimer.stop();
    if (!m_current || m_popup->IsShown() || !m_current->hasFocus())
        return;
    if (m_current->caretLine() == m_autoCaret.y() &&
        TCodeEditorCaret::CharIndex(m_current) == m_autoCaret.x() + 1)
        ShowCompletion(QChar(1), false);
}

void TEditorCodeManager::HintTimerFired()
{
    m_hintTimer.stop();
    if (!m_current || m_popup->IsShown() || !m_current->hasFocus())
        return;
    if (!ShowParamHint())
        m_hint->hide();
}

// ---- completion ----

bool TEditorCodeManager::ShowCompletion(QChar typed, bool force)
{
    EditorControl *editor = m_current;
    IWebLanguageServices *web = m_services.WebLanguage;
    if (!editor || !web)
        return false;
    unsigned languages = web->GetLanguagesAtCaret(editor, nullptr);
    const QString before = TCodeEditorCaret::Before(editor);
    // The engine may already call a style or event attribute's value CSS or script.
    if ((languages & (LanguageMarkup | LanguageCss | LanguageJs)) && !(languages & LanguagePhp) &&
        before.contains(QLatin1Char('<'))) {
        // Inside style="..." the style sheet is completed, inside on...="..." the script,
        // inside any other attribute value that attribute's known values.
        static const QRegularExpression attribute(QStringLiteral(
            "<([A-Za-z][\\w:-]*)\\b[^<>]*\\s([\\w:-]+)\\s*=\\s*([\"'])([^\"'<>]*)$"));
        const QRegularExpressionMatch m = attribute.match(before);
        const QString name = m.hasMatch() ? m.captured(2).toLower() : QString();
        if (name == QLatin1String("style")) {
            if (HasOption(m_options, ccoDisableCssCompetion))
                return false;
            return ShowCss(editor, QLatin1Char('{') + m.captured(4), typed, force);
        } else if (name.startsWith(QLatin1String("on"))) {
            languages = LanguageJs;
        } else if (HasOption(m_options, ccoDisableHtmlCompletion)) {
            return false;
        } else if (!name.isEmpty()) {
            return ShowAttributeValues(editor, m.captured(1), name, m.captured(4), typed, force);
        } else if (languages & LanguageMarkup) {
            return false; // tags and entities are completed by the markup provider
        }
    }
    bool php = false;
    if (languages & LanguagePhp) {
        if (HasOption(m_options, ccoDisablePhpCompletion))
            return false;
        php = true;
    } else if (languages & LanguageJs) {
        if (HasOption(m_options, ccoDisableJsCompetion))
            return false;
    } else if (languages & LanguageCss) {
        if (HasOption(m_options, ccoDisableCssCompetion))
            return false;
        // The declaration block so far: from the last "{" or "}" before the caret.
        QString text = before;
        for (int line = editor->caretLine() - 1;
             line >= 0 && line >= editor->caretLine() - 200 && !text.contains(QLatin1Char('{')) &&
             !text.contains(QLatin1Char('}'));
             --line)
            text.prepend(editor->lineText(line) + QLatin1Char('\n'));
        const qsizetype open = text.lastIndexOf(QLatin1Char('{'));
        if (open < 0 || text.lastIndexOf(QLatin1Char('}')) > open)
            return false; // selectors are completed by the markup tables
        return ShowCss(editor, text.mid(open), typed, force);
    } else {
        // Markup and style sheets are completed by providers of their own.
        return false;
    }
    TCodeInsight *provider = php ? static_cast<TCodeInsight *>(m_php.get()) : m_js.get();
    const bool prepared =
        php ? m_php->PrepareTyped(typed, before) : m_js->PrepareTyped(typed, before);
    if (!prepared)
        return false;
    m_manager->WaitForCurrentFile(WaitForParse);
    if (!IsCurrent(editor))
        return false;
    if (php) {
        // Method stubs are written with the document's own line breaks.
        const long eol = editor->SendScintilla(QsciScintillaBase::SCI_GETEOLMODE);
        m_php->LineBreak = eol == QsciScintillaBase::SC_EOL_CRLF ? QStringLiteral("\r\n")
                           : eol == QsciScintillaBase::SC_EOL_CR ? QStringLiteral("\r")
                                                                 : QStringLiteral("\n");
        const QPoint point = TCodeEditorCaret::ModelPoint(editor);
        TCodePhpItemBuilder(*m_manager, *m_php).Fill(before, point.x(), point.y());
    } else {
        TCodeJsItemBuilder(*m_manager, *m_js).Fill(before);
        if (!IsCurrent(editor))
            return false; // a load error box let the user move on
    }
    if (force || provider->FilteredCount() > 0) {
        m_hint->hide();
        m_popup->Execute(provider, editor);
    } else {
        m_manager->ReleaseHeldFiles();
    }
    return true;
}

bool TEditorCodeManager::ShowCss(EditorControl *editor, const QString &declaration, QChar typed,
                                 bool force)
{
    if (!m_css->PrepareDeclaration(typed, declaration))
        return false;
    if (m_css->ValueMode) {
        m_manager->WaitForCurrentFile(WaitForParse);
        if (!IsCurrent(editor))
            return false;
        QStringList colours;
        m_manager->ReadCurrentFile([&colours](TCodeFileContainer *file) {
            if (file->Css && file->Css->HashValues)
                colours = *file->Css->HashValues;
        });
        m_css->InsertFileColours(colours);
    }
    if (force || m_css->FilteredCount() > 0)
        m_popup->Execute(m_css.get(), editor);
    return true;
}

bool TEditorCodeManager::ShowAttributeValues(EditorControl *editor, const QString &tag,
                                             const QString &attribute, const QString &typedValue,
                                             QChar typed, bool force)
{
    if (!m_html->Prepare(typed))
        return false;
    if (!m_attributeValues) {
        const QString path = QDir(m_manager->DataDir()).filePath(QStringLiteral("html_attr.xml"));
        try {
            m_attributeValues =
                std::make_unique<TXMLHtmlAttributeValuesType>(LoadHtmlAttributeValues(path));
        } catch (const EVelmoraError &e) {
            m_attributeValues = std::make_unique<TXMLHtmlAttributeValuesType>();
            if (m_manager->OnLoadError)
                m_manager->OnLoadError(e.Message());
        }
    }
    QStringList values;
    if (m_attributeValues->Document)
        LookupHtmlAttributeValues(*m_attributeValues, tag, attribute, values);
    m_html->Mode = TCodeInsight::ModeAttributeValues;
    m_html->Items = values;
    m_html->SetFilter(typedValue);
    if (force || m_html->FilteredCount() > 0)
        m_popup->Execute(m_html.get(), editor);
    return true;
}

bool TEditorCodeManager::ShowParamHint()
{
    EditorControl *editor = m_current;
    IWebLanguageServices *web = m_services.WebLanguage;
    if (!editor || !web)
        return false;
    const unsigned languages = web->GetLanguagesAtCaret(editor, nullptr);
    const QString before = TCodeEditorCaret::Before(editor);
    bool script = (languages & LanguageJs) && !(languages & LanguagePhp);
    if (!script && !(languages & LanguagePhp)) {
        // An event attribute's value is script.
        static const QRegularExpression event(
            QStringLiteral("\\son[\\w-]*\\s*=\\s*([\"'])[^\"'<>]*$"),
            QRegularExpression::CaseInsensitiveOption);
        if (!(languages & LanguageMarkup) || !event.match(before).hasMatch())
            return false;
        script = true;
    }
    if (HasOption(m_options, script ? ccoDisableJsCodeHint : ccoDisablePhpCodeHint))
        return false;
    QString head;
    int paramIndex = 0;
    if (!FindCall(before, head, paramIndex))
        return false;
    const QString name = TCodePhpItemBuilder::IdentifierBefore(head);
    if (name.startsWith(QLatin1Char('$')) && !script)
        return false;
    const QString context = head.left(head.size() - name.size());
    if (context.trimmed().endsWith(QLatin1String("function")))
        return false;
    m_manager->WaitForCurrentFile(WaitForParse);
    if (!IsCurrent(editor))
        return false;
    QList<const TCodeItem *> functions;
    TCodeInsightPhp phpLookup;
    TCodeInsightJs jsLookup;
    if (script) {
        // The members of the chain before the name, or the globals.
        jsLookup.Options = m_options;
        TCodeJsItemBuilder(*m_manager, jsLookup).Fill(context);
        for (const TCodeItem *item : std::as_const(jsLookup.AllItems)) {
            if (item->Kind == cikJsFunction && QString::fromUtf8(item->Name) == name)
                functions << item;
        }
    } else {
        const QPoint point = TCodeEditorCaret::ModelPoint(editor);
        phpLookup.Options = m_options;
        TCodePhpItemBuilder(*m_manager, phpLookup)
            .FindFunctions(context, point.x(), point.y(), name.toUtf8());
        for (const TCodeItem *item : std::as_const(phpLookup.AllItems))
            functions << item;
    }
    QList<TCodeParamHint::TSignature> signatures;
    for (const TCodeItem *f : std::as_const(functions)) {
        TCodeParamHint::TSignature s;
        s.Name = QString::fromUtf8(f->Name);
        if (!script) {
            if (auto *owner = dynamic_cast<const TCodePhpContainerEx *>(f->Function.OwnerClass))
                s.ClassName = QString::fromUtf8(owner->GetOwnerName());
        }
        for (const TCodeItem *p = f->Function.FirstParam; p; p = p->Next)
            s.Params << TCodeInsightPhp::ParamText(p);
        s.Description = GetCodeItemDescription(f);
        signatures << s;
    }
    // The hint holds texts, not items: the files need not stay held.
    m_manager->ReleaseHeldFiles();
    if (signatures.isEmpty())
        return false;
    const bool describe = !script && HasOption(m_options, ccoPhpShowDescInParamHint);
    const int callStart = int(head.size() - name.size());
    m_hint->ShowAt(signatures, paramIndex, describe,
                   TCodeEditorCaret::ScreenPoint(editor, callStart));
    return true;
}
