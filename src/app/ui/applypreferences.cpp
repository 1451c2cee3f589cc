#include "app/ui/applypreferences.h"

#include "app/api/services.h"
#include "app/document/highlighterchoice.h"
#include "app/services/services.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/documentwindows.h"
#include "app/ui/editorpreferences.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/messageboxprompts.h"
#include "app/ui/schemefiles.h"
#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "base/userfiles.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/api/iwebhighlighters.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

TApplyPreferences::TApplyPreferences(TMainForm *form)
    : QObject(form)
    , m_form(form)
{
    command("ApplyPreferences", &TApplyPreferences::ApplyPreferences);
    command("aSetHighlighterVersion", &TApplyPreferences::aSetHighlighterVersion);
    command("actTabLayout", &TApplyPreferences::actTabLayout);
    command("actLoadFileExtension", &TApplyPreferences::actLoadFileExtension);
    command("actSetSyntax", &TApplyPreferences::actSetSyntax);
    command("loadSyntax", &TApplyPreferences::loadSyntax);
    connect(m_form->Action(QStringLiteral("actLoadAutoComplete")), &QAction::triggered, m_form,
            &TMainForm::actLoadAutoComplete);
    connect(m_form->Action(QStringLiteral("actSetChanges")), &QAction::triggered, m_form,
            &TMainForm::actSetChanges);
    // A first run starts with the completion templates that come with the program.
    form->AddStepHandler(TMainFormStep::CreateTemplates, [] {
        const QString own = QDir(SettingsFolder).filePath(QStringLiteral("autocomplete.xml"));
        const QString shipped = ProgramFolder + QStringLiteral("Data/autocomplete.xml");
        // Only where nothing stands: a damaged list is kept and told when it is read.
        if (!SettingsFolder.isEmpty() && TUserFiles::Check(own, nullptr) == TFileRead::Missing &&
            QFileInfo::exists(shipped))
            QFile::copy(shipped, own);
    });
    // Before the first showing's later steps: the documents reopened at start-up
    // are styled with the stored versions.
    form->AddStepHandler(TMainFormStep::ShowDockLayout, [this] {
        if (!SettingsFolder.isEmpty() && SchemeFiles::AllMissing(SettingsFolder)) {
            // A first start: the files would only hold the colours the highlighters
            // have already. They are written once the window has painted, or before
            // a document reads one.
            writeSchemesAfterFirstFrame();
        } else {
            actSetSyntax();
            DocumentHighlighters::LoadWebSchemes();
        }
        actLoadFileExtension();
        ApplyPreferences();
    });
}

namespace {
constexpr int kSettleMs = 500;
} // namespace

void TApplyPreferences::writeSchemesAfterFirstFrame()
{
    QPointer<TApplyPreferences> self(this);
    DocumentHighlighters::SetBeforeSchemeRead([self] {
        if (!self)
            return;
        self->actSetSyntax();
        // Read as on any later start, which tells of a file damaged meanwhile.
        DocumentHighlighters::LoadWebSchemes();
    });
    m_form->installEventFilter(this);
    // A window that paints nothing (shown minimised) has them written at the start-up
    // action, one closed at once when it saves its settings.
    for (const TMainFormStep step : {TMainFormStep::StartupAction, TMainFormStep::SaveSettings})
        m_form->AddStepHandler(step, [] { DocumentHighlighters::RunBeforeSchemeRead(); });
}

bool TApplyPreferences::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && event->type() == QEvent::Paint) {
        m_form->removeEventFilter(this);
        // Once the start has settled: the panels fill in and repaint just after the
        // window's first frame, and writing the files first would hold them back.
        // A document that reads a scheme before then has them written first.
        QTimer::singleShot(kSettleMs, this, [] { DocumentHighlighters::RunBeforeSchemeRead(); });
    }
    return QObject::eventFilter(watched, event);
}

QAction *TApplyPreferences::command(const char *name, void (TApplyPreferences::*run)())
{
    QAction *action = m_form->Action(QLatin1String(name));
    connect(action, &QAction::triggered, this, run);
    return action;
}

TWebEngineOptions TApplyPreferences::EngineOptions(const TSettingsStore &s)
{
    TWebEngineOptions o;
    // "PHP 4", "PHP 5"; "PHP 5" keeps the engine's newest vocabulary, which
    // holds PHP 5 and every later version.
    o.phpVersion = s.value(Settings::cbVersionPHP_ItemIndex) == 0 ? 0 : 2;
    // "HTML 5", "HTML 4.01 Strict", "HTML 4.01 Transitional", "HTML 4.01
    // Frameset", "XHTML 1.0 Strict", "XHTML 1.0 Transitional", "XHTML 1.0 Frameset".
    static const int html[] = {3, 0, 1, 2, 4, 5, 6};
    const int h = s.value(Settings::cbVersionHTML2_ItemIndex);
    if (h >= 0 && h < int(std::size(html)))
        o.htmlVersion = html[h];
    // HTML 5 pages are read as HTML (void elements, boolean and unquoted attributes);
    // XML rules belong to the XHTML versions.
    o.html5XmlMode = false;
    // "CSS 3", "CSS 2", "CSS 1".
    static const int css[] = {2, 1, 0};
    const int c = s.value(Settings::cbVersionCSS2_ItemIndex);
    if (c >= 0 && c < int(std::size(css)))
        o.cssVersion = css[c];
    o.phpShortOpenTag = s.value(Settings::cb_tag_php1_Checked);
    o.phpAspTags = s.value(Settings::cb_tag_php2_Checked);
    return o;
}

void TApplyPreferences::ApplyPreferences()
{
    const TSettingsStore &s = m_form->Settings();
    if (IWebHighlighters *web = DocumentHighlighters::Web())
        web->SetIntelligentOptions(TEditorPreferences::IntelligentOptions(s));
    aSetHighlighterVersion();
    if (ICodeInsightServices *insight = ::Services().CodeInsight)
        if (ICodeManager *manager = insight->CodeManager()) {
            manager->SetPhpVersion(s.value(Settings::cbVersionPHP_ItemIndex));
            TSyntaxCheckSettings check;
            check.PhpCheck = s.value(Settings::chkSyntaxCheckPHP_Checked);
            check.HtmlCssCheck = s.value(Settings::chk_realtimesyntaxcheck_html_css_Checked);
            check.InterpreterPath = s.value(Settings::edtSyntaxCheckPHP_Text);
            check.InterpreterConfigPath = s.value(Settings::edtSyntaxCheckPHPConfig_Text);
            check.BugPrefix1 = s.value(Settings::edt_bug_php_prefix_Text);
            check.BugPrefix2 = s.value(Settings::edt_bug_html_prefix_Text);
            check.TodoPrefix1 = s.value(Settings::edt_todo_php_prefix_Text);
            check.TodoPrefix2 = s.value(Settings::edt_todo_html_prefix_Text);
            manager->SetSyntaxCheckSettings(check);
        }
}

void TApplyPreferences::aSetHighlighterVersion()
{
    IWebHighlighters *web = DocumentHighlighters::Web();
    if (!web)
        return;
    const TWebEngineOptions options = EngineOptions(m_form->Settings());
    if (m_applied && *m_applied == options)
        return;
    m_applied = options;
    web->SetEngineOptions(options);
    // The highlighters scan by the new versions; what the editors show was
    // styled by the old ones.
    for (TMainChildForm *form : m_form->Documents->Documents())
        if (form->EditMemo->highlighterLexer())
            form->EditMemo->restyle();
}

void TApplyPreferences::actTabLayout()
{
    if (auto *windows = m_form->findChild<TDocumentWindows *>())
        windows->ApplyTabLayout();
}

void TApplyPreferences::actLoadFileExtension()
{
    const QString allFormats =
        frmConstants ? frmConstants->lblFilterExtentionAllFormat() : QStringLiteral("All Formats");
    const QString all =
        frmConstants ? frmConstants->lblFilterExtentionAll() : QStringLiteral("All Files (*.*)");
    TMessageBoxPrompts::SetSaveFilters(
        HighlighterChoice::ToNameFilters(HighlighterChoice::BuildFileDialogFilter(
            TDocumentTabs::ExtensionPreferences(m_form->Settings()), allFormats, all)));
}

void TApplyPreferences::actSetSyntax()
{
    if (SettingsFolder.isEmpty())
        return;
    if (!SchemeFiles::WriteMissing(SettingsFolder))
        TMainChildForm::Prompts().ShowError(QStringLiteral("Syntax Error!"));
}

void TApplyPreferences::loadSyntax()
{
    for (TMainChildForm *form : m_form->Documents->Documents())
        DocumentHighlighters::LoadScheme(form->EditMemo,
                                         DocumentHighlighters::Current(form->EditMemo));
}
