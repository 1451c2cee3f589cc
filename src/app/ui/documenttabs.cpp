#include "app/ui/documenttabs.h"

#include "app/document/localdocumentfile.h"

#include "app/document/highlighterchoice.h"
#include "app/document/newdocument.h"
#include "app/mainformcore.h"
#include "app/services/services.h"
#include "app/settings/settingspersistence.h"
#include "app/settings/statefiles.h"
#include "app/ui/delayedprogress.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/highlightermenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/sqllexer.h"
#include "base/frmconstants.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"
#include "projects/api/iprojectservices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>
#include <thread>

namespace {
using L = TfrmConstants::Label;

// Files of this size and more are decoded on a thread of their own.
constexpr qsizetype kDecodeAsideBytes = 4 * 1024 * 1024;

QString caption(L label)
{
    return TfrmConstants::Text(label);
}

// A tab opened from a file carries the number of its open request, so a file that loads
// late can find the files asked for before it.
constexpr char kOpenRequest[] = "velmoraOpenRequest";

quint64 openRequestOf(const QWidget *tab)
{
    const QVariant id = tab ? tab->property(kOpenRequest) : QVariant();
    return id.isValid() ? id.toULongLong() : std::numeric_limits<quint64>::max();
}

} // namespace

TExtensionPreferences TDocumentTabs::ExtensionPreferences(const TSettingsStore &s)
{
    TExtensionPreferences p;
    p.php = s.value(Settings::edt_fileext_php_Text);
    p.html = s.value(Settings::edt_fileext_html_Text);
    p.sql = s.value(Settings::edt_fileext_sql_Text);
    p.css = s.value(Settings::edt_fileext_css_Text);
    p.xml = s.value(Settings::edt_fileext_xml_Text);
    p.java = s.value(Settings::edt_fileext_java_Text);
    p.vb = s.value(Settings::edt_fileext_vb_Text);
    p.csharp = s.value(Settings::edt_fileext_csharp_Text);
    p.perl = s.value(Settings::edt_fileext_perl_Text);
    p.js = s.value(Settings::edt_fileext_js_Text);
    p.python = s.value(Settings::edt_fileext_python_Text);
    p.ruby = s.value(Settings::edt_fileext_ruby_Text);
    p.smarty = s.value(Settings::edt_fileext_smarty_Text);
    return p;
}

namespace {

// Menu captions of the rows of the extension table.
const char *const kRowItems[hiCount] = {
    "PHP", "HTML", "SQL",        "CSS",    "XML",  "Java",   "VBScript",
    "C#",  "Perl", "JavaScript", "Python", "Ruby", "Smarty",
};

// Menu caption and kind text of each new-file command.
struct NewKindRow
{
    const char *item;
    const char *kind;
};
constexpr NewKindRow kNewKinds[] = {
    {"PHP", "php"},      {"HTML", "html"}, {"CSS", "css"}, {"XML", "xml"},   {"JavaScript", "js"},
    {"VBScript", "vbs"}, {"SQL", "sql"},   {"Perl", "pl"}, {"Java", "java"}, {"C#", "c"},
    {"Python", "py"},    {"Ruby", "rb"},   {"Smarty", ""}, {"Blank", ""},
};

} // namespace

TDocumentTabs::TDocumentTabs(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("TabMDI"));
    setDocumentMode(true);
    setTabsClosable(true);
    setMovable(true);
    connect(this, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (auto *form = qobject_cast<TMainChildForm *>(widget(index)))
            CloseDocument(form, SelectBeforeClose);
    });
    // The bar spans the whole width; its part beside the tabs is "no tab".
    connect(this, &QTabWidget::tabBarDoubleClicked, this, [this](int index) {
        if (index < 0)
            emit EmptyTabBarDoubleClicked();
    });
    SetSqlDialect = [](TMainChildForm *form, const QString &dialect) {
        for (int d = 0; d < TSqlLexer::sqlDialectCount; ++d)
            if (TSqlLexer::DialectCaption(d) == dialect)
                form->EditorToolbar->PopupEditorHighlighters->ChooseSqlDialect(d);
    };
    connect(this, &QTabWidget::currentChanged, this, [this] {
        TMainChildForm *now = ActiveDocument();
        if (m_activeForm && m_activeForm != now)
            m_activeForm->FormDeactivate();
        m_activeForm = now;
        if (now)
            now->FormActivate();
    });
    TemplateText = [](const QString &fileName) {
        return AppSettings ? AppSettings->State.Templates.value(fileName) : QString();
    };
}

TSettingsStore &TDocumentTabs::Settings() const
{
    return SettingsOrDefaults(m_settings);
}

QList<TMainChildForm *> TDocumentTabs::Documents() const
{
    QList<TMainChildForm *> list;
    for (int i = 0; i < count(); ++i)
        if (auto *form = qobject_cast<TMainChildForm *>(widget(i)))
            list << form;
    return list;
}

TMainChildForm *TDocumentTabs::ActiveDocument() const
{
    return qobject_cast<TMainChildForm *>(currentWidget());
}

QString TDocumentTabs::DocumentKey(const QString &name)
{
    if (DocumentFiles::IsRemoteName(name) || name.isEmpty())
        return name;
    // A new document's stored name ("Untitled 2") is no path.
    if (!name.contains(QLatin1Char('/')))
        return name;
    return DocumentFiles::CleanLocalPath(name);
}

TMainChildForm *TDocumentTabs::DocumentByPath(const QString &Name) const
{
    const QString key = DocumentKey(Name);
    for (TMainChildForm *form : Documents())
        if (form->GetDocumentPath() == key)
            return form;
    return nullptr;
}

bool TDocumentTabs::FindOpenDocument(const QString &Name)
{
    TMainChildForm *form = DocumentByPath(Name);
    if (form)
        setCurrentWidget(form);
    return form;
}

bool TDocumentTabs::IsDocumentOpen(const QString &Name) const
{
    return DocumentByPath(Name);
}

void TDocumentTabs::OpenFile(const QString &Name)
{
    if (FindOpenDocument(Name))
        return;
    const TDocumentFilePtr item = DocumentFiles::ForName(Name, true);
    if (!item) {
        emit OpenFailed(Name, QString());
        return;
    }
    const quint64 id = ++m_lastOpenId;
    const QString path = TMainChildForm::DocumentPathOf(*item);
    m_pendingOpens.append({id, QDateTime::currentMSecsSinceEpoch(), false, {}, path});
    // A progress window only for loads that take a while.
    auto loaded = [this, item, Name, id](const TDocumentFileResult &result,
                                         std::shared_ptr<const TDecodedText> decoded) {
        auto finish = [this, item, Name, result, decoded, id](bool inFront) {
            if (!result.done) {
                // A name that cannot be loaded leaves the recent list.
                if (AppSettings) {
                    AppSettings->State.Recent.remove(Name);
                    AppSettings->State.Recent.remove(TMainChildForm::DocumentPathOf(*item));
                }
                emit OpenFailed(Name, result.error);
                return;
            }
            if (TMainChildForm *form =
                    CreateDocumentWindow(item, result, {}, {}, decoded.get(), inFront)) {
                form->setProperty(kOpenRequest, id);
                m_lastShownOpen = std::max(m_lastShownOpen, id);
            }
        };
        for (PendingOpen &open : m_pendingOpens)
            if (open.id == id) {
                open.done = true;
                open.finish = [finish = std::move(finish)] { finish(true); };
                finishOpensInOrder();
                return;
            }
        // It waited too long to hold the others up; its tab still goes where it was
        // asked for, and behind the files asked for after it that are shown already
        // (the user is looking at those).
        const QPointer<QWidget> after = m_lateOpens.take(id).after;
        const int before = count();
        finish(id > m_lastShownOpen);
        if (count() > before) {
            int to = after ? indexOf(after) + 1 : 0;
            // Files asked for before it that were late too may have loaded first: their tabs
            // stay in front of it.
            while (to >= 0 && to < count() - 1 && openRequestOf(widget(to)) < id)
                ++to;
            if (to >= 0 && to < count() - 1)
                tabBar()->moveTab(count() - 1, to);
        }
    };
    // Decoding tens of megabytes takes long enough to freeze the window: large files
    // are decoded on a thread of their own, with the options a new document reads.
    auto decodeAside = [this, loaded](const TDocumentFileResult &result) {
        if (!result.done || result.data.size() < kDecodeAsideBytes) {
            loaded(result, nullptr);
            return;
        }
        const TTextLoadOptions options = TMainChildForm::DefaultLoadOptions(Settings());
        QPointer<TDocumentTabs> alive(this);
        // Everything goes back with the answer: the thread keeps nothing that could be
        // freed on it after the window has finished with it.
        std::thread([alive, loaded, result, options]() mutable {
            auto decoded = std::make_shared<const TDecodedText>(
                DocumentText::Decode(result.data, options));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive = std::move(alive), loaded = std::move(loaded), result = std::move(result),
                 decoded = std::move(decoded)] {
                    if (alive)
                        loaded(result, decoded);
                },
                Qt::QueuedConnection);
        }).detach();
    };
    item->Load(this, TDelayedProgress::Around(this, Name, item, decodeAside));
    QTimer::singleShot(1100, this, [this] { finishOpensInOrder(); });
}

void TDocumentTabs::finishOpensInOrder()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    while (!m_pendingOpens.isEmpty()) {
        if (!m_pendingOpens.first().done) {
            if (now - m_pendingOpens.first().startedMs < 1000)
                return;
            // Still loading after a second: the others do not wait for it.
            const PendingOpen late = m_pendingOpens.takeFirst();
            m_lateOpens.insert(late.id, {count() > 0 ? widget(count() - 1) : nullptr, late.path});
            continue;
        }
        const std::function<void()> finish = m_pendingOpens.takeFirst().finish;
        finish();
    }
}

TMainChildForm *TDocumentTabs::CreateDocumentWindow(const TDocumentFilePtr &item,
                                                    const TDocumentFileResult &loaded,
                                                    const QString &Name, const QString &Text,
                                                    const TDecodedText *predecoded, bool inFront)
{
    TMainChildForm *form = nullptr;
    if (item) {
        if (!loaded.done)
            return nullptr;
        // The same file may have been opened another way while this one loaded.
        const QString path = TMainChildForm::DocumentPathOf(*item);
        if (FindOpenDocument(path))
            return nullptr;
        form = NewDocumentWindow(Name.isEmpty() ? item->Name() : Name, inFront);
        form->ApplyDefaultFileFormat();
        const TDecodedText decoded = predecoded
                                         ? *predecoded
                                         : DocumentText::Decode(loaded.data, form->LoadOptions());
        if (!TMainChildForm::ConfirmBinaryLoad(path, decoded)) {
            form->close();
            return nullptr;
        }
        form->FileItem = item;
        form->LoadDecoded(decoded, loaded.data.size(), loaded.data);
    } else {
        form = NewDocumentWindow(Name, inFront);
        form->EditMemo->setAllText(Text);
    }
    SetHighlighterItem(form, HighlighterForFile(form->GetShortFileName()));
    form->actUpdate();
    form->EditMemo->setModifiedFlag(false);
    form->AddToRecentFiles();
    form->EditMemo->setCaret(0, 0);
    form->SetCodeChanged(true);
    form->RegisterWithCodeManager();
    updateTab(form);
    if (item) {
        form->RestoreBookmarks();
        form->UpdateBreakpointList();
    }
    form->UpdateMainWindow();
    // The window became active before its text and highlighter were there: the
    // shared highlighter still follows the caret of the document active before.
    // Activated again now, it follows this document's own caret from its first paint.
    if (ActiveDocument() == form) {
        form->FormActivate();
        // The file opened in front takes the keys, wherever they were.
        FocusEditor(form);
    }
    emit DocumentWindowCreated(form);
    return form;
}

void TDocumentTabs::FocusEditor(TMainChildForm *form)
{
    // A document showing its preview keeps it.
    if (form && (!form->EditorToolbar || form->EditorToolbar->IsCodeView()))
        form->EditMemo->setFocus();
}

TMainChildForm *TDocumentTabs::NewDocumentWindow(const QString &Name, bool inFront)
{
    auto *form = new TMainChildForm;
    form->SetSettings(&Settings());
    form->StoredName = Name;
    form->EditorToolbar->ApplyPreferences();
    const int index = addTab(form, Name);
    if (inFront)
        setCurrentIndex(index);
    connect(form, &TMainChildForm::Closed, this, [this, form] {
        const int i = indexOf(form);
        if (i >= 0)
            removeTab(i);
        // The keys go on to the document now in front, not to the tab bar the closed one
        // left them with.
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus == this || focus == tabBar() || form->isAncestorOf(focus))
            FocusEditor(ActiveDocument());
        emit DocumentCountChanged(count());
    });
    updateTab(form);
    emit DocumentCountChanged(count());
    return form;
}

void TDocumentTabs::updateTab(TMainChildForm *form)
{
    form->UpdateTabCaption();
}

TMainChildForm *TDocumentTabs::NewExecute()
{
    // The main window's count when there is one, so that every part numbers alike.
    int &counter = MainFormCore ? MainFormCore->NewDocumentCount : m_newDocumentCount;
    ++counter;
    TMainChildForm *form = NewDocumentWindow(caption(L::lblDefaultFilename) + QLatin1Char(' ') +
                                             QString::number(counter));
    form->actUpdate();
    form->EditMemo->setModifiedFlag(false);
    const bool intelligent = Settings().value(Settings::cb_intelligent_highlighter_Checked);
    SetHighlighterItem(form, intelligent ? QStringLiteral("Intelligent highlighting")
                                         : QStringLiteral("PHP"));
    form->SetCodeChanged(true);
    form->RegisterWithCodeManager();
    return form;
}

int TDocumentTabs::CurrentHtmlVersion() const
{
    if (HtmlVersion)
        return HtmlVersion();
    return NewDocument::HtmlVersionOfListIndex(
        Settings().value(Settings::cbVersionHTML2_ItemIndex));
}

TMainChildForm *TDocumentTabs::NewFromTemplate(NewKind kind)
{
    TMainChildForm *form = NewExecute();
    const TSettingsStore &s = Settings();
    const NewKindRow &row = kNewKinds[kind];
    const int htmlVersion = CurrentHtmlVersion();
    if (kind == nkHtml && !s.value(Settings::chkTemplateDisableHTML_Checked)) {
        const NewDocument::TBuiltInStart builtIn = NewDocument::BuiltInHtmlStart(
            htmlVersion, s.value(Settings::UserName), form->GetShortFileName());
        form->EditMemo->setAllText(builtIn.text);
        form->EditMemo->setCaret(builtIn.caretLine, 0);
    } else {
        const QString fileName = TStateFiles::templateFileNames().value(kind);
        TTemplateValues values;
        values.userName = s.value(Settings::UserName);
        values.email = s.value(Settings::UserEmail);
        values.company = s.value(Settings::UserCompany);
        values.project = caption(L::lblNoProject);
        if (IProjectServices *projects = Services().Projects)
            if (IXMLProjectType *project = projects->CurrentProject())
                values.project = project->Name();
        values.fileName = form->GetShortFileName();
        values.now = QDateTime::currentDateTime();
        const bool markup = kind == nkPhp || kind == nkHtml || kind == nkXml || kind == nkSmarty;
        QString text = TemplateText ? TemplateText(fileName) : QString();
        // A user detail left empty leaves no blank at the end of its line ("@author ").
        const std::pair<const char *, QString> details[] = {
            {"username", values.userName}, {"email", values.email}, {"company", values.company}};
        for (const auto &[name, value] : details)
            if (value.isEmpty())
                text.replace(
                    QRegularExpression(
                        QStringLiteral("[ \\t]+\\[\\$%1\\](?=\\r|\\n|$)").arg(QLatin1String(name))),
                    QString());
        QString start = NewDocument::ExpandPlaceholders(
            text, values, markup ? TTemplateSyntax::Markup : TTemplateSyntax::Plain);
        if (kind == nkHtml && s.value(Settings::chkTemplateAddHeader_Checked))
            start = NewDocument::HtmlDoctype(htmlVersion) + QLatin1Char('\n') + start;
        // Line breaks first: the caret is counted in the text the editor gets.
        start.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        qsizetype caret = 0;
        start = NewDocument::TakeCursor(start, &caret);
        form->EditMemo->setAllText(start);
        const QString before = start.left(caret);
        const int line = int(before.count(QLatin1Char('\n')));
        const int column =
            int(before.mid(before.lastIndexOf(QLatin1Char('\n')) + 1).toUtf8().size());
        form->EditMemo->setCaret(line, column);
    }
    const bool plain = kind == nkText || kind == nkPython || kind == nkRuby;
    form->EditMemo->setModifiedFlag(!plain && s.value(Settings::chkNewFiles_Checked));
    if (kind == nkPhp || kind == nkHtml) {
        if (!s.value(Settings::cb_intelligent_highlighter_Checked))
            SetHighlighterItem(form, QLatin1String(row.item));
    } else {
        SetHighlighterItem(form, QLatin1String(row.item));
    }
    form->setProperty("NewDocumentKind", QLatin1String(row.kind));
    // Converting the line breaks may move the caret: it goes back to its place.
    const long caretAt = form->EditMemo->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int caretLine = form->EditMemo->caretLine();
    const int caretColumn = form->EditMemo->caretColumn();
    form->ApplyDefaultFileFormat();
    if (form->EditMemo->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) != caretAt)
        form->EditMemo->setCaret(caretLine, caretColumn);
    updateTab(form);
    // The user types at once, whether the command came from a menu or a button.
    form->EditMemo->setFocus();
    return form;
}

QString TDocumentTabs::HighlighterForFile(const QString &shortName) const
{
    const TSettingsStore &s = Settings();
    const int row = HighlighterChoice::FindHighlighterByExtension(
        HighlighterChoice::FileExtension(shortName), ExtensionPreferences(s));
    const bool intelligent = s.value(Settings::cb_intelligent_highlighter_Checked);
    if (row < 0) {
        if (s.value(Settings::chkNoFileExt_Checked) && intelligent)
            return QStringLiteral("Intelligent highlighting");
        return QStringLiteral("Blank");
    }
    if ((row == hiPhp || row == hiHtml) && intelligent)
        return QStringLiteral("Intelligent highlighting");
    return QLatin1String(kRowItems[row]);
}

void TDocumentTabs::SetHighlighterItem(TMainChildForm *form, const QString &item)
{
    const THighlighterMenu::TItem menuItem = THighlighterMenu::ItemByName(item);
    form->EditorToolbar->PopupEditorHighlighters->Choose(
        menuItem == THighlighterMenu::hmCount ? THighlighterMenu::hmNone : menuItem);
}

void TDocumentTabs::SaveAll()
{
    for (TMainChildForm *form : Documents()) {
        // A document without a file comes to the front: its save asks for a name.
        if (form->GetFileLocation() == TMainChildForm::flNone)
            setCurrentWidget(form);
        if (form->Modified())
            form->actSave();
    }
}

bool TDocumentTabs::CloseDocument(TMainChildForm *form, bool select)
{
    if (select)
        setCurrentWidget(form);
    return form->close();
}

bool TDocumentTabs::CloseAll()
{
    // The document in front first, then the others from the last tab back.
    if (TMainChildForm *active = ActiveDocument(); active && !CloseDocument(active))
        return false;
    const QList<TMainChildForm *> rest = Documents();
    for (auto it = rest.crbegin(); it != rest.crend(); ++it)
        if (!CloseDocument(*it))
            return false;
    return true;
}

bool TDocumentTabs::QueryExit(std::function<void()> closeAgain)
{
    if (m_exitSaves > 0)
        return false; // still saving; the exit goes on when the saves are done
    if (!m_exitRetry)
        m_exitDiscarded.clear();
    m_exitRetry = false;
    m_exitDiscarded.removeAll(nullptr);
    // The document in front first, then the others from the last tab back.
    QList<TMainChildForm *> order;
    if (TMainChildForm *active = ActiveDocument())
        order << active;
    const QList<TMainChildForm *> all = Documents();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (!order.contains(*it))
            order << *it;
    QList<TMainChildForm *> toSave;
    QList<TMainChildForm *> toDiscard;
    for (TMainChildForm *form : order) {
        if (!form->Modified() || m_exitDiscarded.contains(form))
            continue;
        setCurrentWidget(form);
        switch (form->AskSaveChanges()) {
        case IDocumentPrompts::Answer::Cancel:
            return false;
        case IDocumentPrompts::Answer::Yes:
            toSave << form;
            break;
        case IDocumentPrompts::Answer::No:
            toDiscard << form;
            break;
        }
    }
    for (TMainChildForm *form : toDiscard)
        m_exitDiscarded << form;
    if (toSave.isEmpty())
        return true;
    m_exitFailed = false;
    for (TMainChildForm *form : toSave) {
        setCurrentWidget(form);
        ++m_exitSaves;
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(form, &TMainChildForm::SaveFinished, this,
                              [this, form, connection, closeAgain](bool done) {
                                  if (form->PendingSaves > 0)
                                      return;
                                  disconnect(*connection);
                                  exitSaveFinished(done && !form->Modified(), closeAgain);
                              });
        form->actSave();
        if (form->PendingSaves == 0 && m_exitSaves > 0 && form->Modified()) {
            // Refused before it started (Save As cancelled, text kept as it is).
            disconnect(*connection);
            exitSaveFinished(false, closeAgain);
        }
        if (m_exitFailed)
            break;
    }
    return false;
}

void TDocumentTabs::exitSaveFinished(bool done, const std::function<void()> &closeAgain)
{
    --m_exitSaves;
    if (!done)
        m_exitFailed = true;
    if (m_exitSaves > 0)
        return;
    if (m_exitFailed) {
        m_exitFailed = false;
        m_exitDiscarded.clear();
        return;
    }
    m_exitRetry = true;
    QTimer::singleShot(0, this, [closeAgain] { closeAgain(); });
}

QStringList TDocumentTabs::OpenedFileNames() const
{
    struct Entry
    {
        const QWidget *tab = nullptr;
        quint64 request = 0;
        QString path;
    };
    QList<Entry> entries;
    for (int i = 0; i < count(); ++i) {
        auto *form = qobject_cast<TMainChildForm *>(widget(i));
        entries.append({widget(i), openRequestOf(widget(i)),
                        form && form->FileItem ? form->GetDocumentPath() : QString()});
    }
    // Late files where their tabs will go (as the load's end places them), earlier asks first.
    QList<quint64> late = m_lateOpens.keys();
    std::sort(late.begin(), late.end());
    for (quint64 id : late) {
        const LateOpen &open = m_lateOpens[id];
        qsizetype to = 0;
        if (open.after) {
            while (to < entries.size() && entries[to].tab != open.after)
                ++to;
            to = to < entries.size() ? to + 1 : 0;
        }
        while (to < entries.size() && entries[to].request < id)
            ++to;
        entries.insert(to, {nullptr, id, open.path});
    }
    // Then the ones still waiting their turn, which come last.
    for (const PendingOpen &open : m_pendingOpens)
        entries.append({nullptr, open.id, open.path});
    QStringList names;
    for (const Entry &entry : entries)
        if (!entry.path.isEmpty() && !names.contains(entry.path))
            names << entry.path;
    return names;
}

void TDocumentTabs::CloseAnswered()
{
    const QList<TMainChildForm *> all = Documents();
    for (TMainChildForm *form : all) {
        form->CloseAnswered = true;
        form->close();
    }
    m_exitDiscarded.clear();
}

void TDocumentTabs::CloseOther(TMainChildForm *keep)
{
    const QList<TMainChildForm *> all = Documents();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (*it != keep && !CloseDocument(*it))
            return;
    if (keep)
        setCurrentWidget(keep);
}

void TDocumentTabs::Revert(TMainChildForm *form)
{
    if (form && form->FileItem)
        form->ReloadDocument();
}
