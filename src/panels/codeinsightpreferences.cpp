/*
 * Translates the stored settings into one plain value: switches become bits in sets, chosen list
 * entries become milliseconds, and texts are copied. The settings are only read. Delay entries
 * that cannot be used are replaced by their defaults and their names gathered in Repaired, so the
 * caller can tell which ones they were. A separate table lookup gives the nice value for a thread
 * priority.
 */
#include "panels/codeinsightpreferences.h"

#include "base/settingsstore.h"
#include "panels/preferencestable.h"

namespace {
using P = TCodeInsightPreferences;

// The bit is a position, not a mask, and must be below 32. Other bits stay as they are: with
// 0b0101, switching bit 1 on gives 0b0111, and switching bit 0 off gives 0b0100.
void setBit(uint32_t &set, int bit, bool on)
{
    if (on)
        set |= 1u << bit;
    else
        set &= ~(1u << bit);
}

// The milliseconds of a delay list's chosen entry. A damaged index or entry
// takes the list's first-run entry, so the steps after it still run.
int delayOf(const TSettingsStore &s, const char *name, QStringList &repaired)
{
    // The name must be one the preference table knows, since the row is used without a check.
    const TPreferenceRow *row = PreferenceTable::Find(QLatin1String(name));
    const int index = PreferenceTable::StoreIndex(*row);
    const QStringList items = PreferenceTable::Items(*row);
    bool ok = false;
    // The setting holds a position in the list, not the delay itself. With the entries "100" and
    // "500", position 1 gives 500; position 7 gives an empty string, which fails to convert, so
    // the one flag covers both a bad position and an entry that is no number.
    const int value = items.value(s.variant(index).toInt()).toInt(&ok);
    if (ok)
        return value;
    repaired << QLatin1String(name);
    // The default is a position as well and goes through the same list.
    return items.value(TSettingsStore::defaultValue(index).toInt()).toInt();
}
} // namespace

TCodeInsightPreferences TCodeInsightPreferences::FromSettings(const TSettingsStore &s,
                                                              uint32_t current)
{
    P p;
    struct Switch
    {
        TBoolSetting setting;
        TCodeCompletionOption option;
    };
    using namespace Settings;
    const Switch switches[] = {
        {chk_codemanager_completion_buildin_Checked, ccoPhpUseBuildinConstants},
        {chk_codemanager_completion_space_Checked, ccoSpaceCancel},
        {chk_codemanager_completion_fullmatch_Checked, ccoSelectFullMatch},
        {chk_codemanager_completion_autotrigger_Checked, ccoAutoTrigger},
        {chk_codemanager_completion_trigger_html_open_Checked, ccoHtmlTriggerTagOpen},
        {chk_codemanager_completion_trigger_html_close_Checked, ccoHtmlTriggerTagClose},
        {chk_codemanager_completion_trigger_entity_Checked, ccoHtmlTriggerSpecialEntity},
        {chk_codemanager_completion_autoclose_Checked, ccoHtmlAutoCompleteTags},
        {chk_codemanager_completion_trigger_php_classes_Checked, ccoPhpTriggerClassMethod},
        {chk_codemanager_completion_trigger_php_objects_Checked, ccoPhpTriggerObjectMethod},
        {chk_codemanager_completion_trigger_php_variables_Checked, ccoPhpTriggerVariable},
        {chk_codemanager_completion_remove_duplicate_variables_Checked,
         ccoPhpRemoveDuplicatedVariables},
        {chk_codemanager_completion_show_php_functions_parameters_Checked,
         ccoPhpShowFunctionParameters},
        {chk_codemanager_completion_keywords_Checked, ccoPhpUseKeywords},
        {chk_codemanager_completion_accepttab_Checked, ccoAcceptByTab},
        {chk_codemanager_completion_accept_enter_Checked, ccoAcceptOnlyByEnter},
        {chk_codemanager_completion_closeifempty_Checked, ccoCloseIfEmpty},
        {chkEditorTooltipExtendedInformation_Checked, ccoPhpShowDescInParamHint},
        {chk_codemanager_completion_sort_Checked, ccoPhpSortItems},
        {chk_codemanager_completion_nomatch_Checked, ccoSelectFirstIfNoMatch},
        {chkDisableCodeCompletionPHP_Checked, ccoDisablePhpCompletion},
        {chkDisableCodeCompletionHTML_Checked, ccoDisableHtmlCompletion},
        {chkDisableCodeCompletionCSS_Checked, ccoDisableCssCompetion},
        {chkDisableCodeCompletionJS_Checked, ccoDisableJsCompetion},
        {chkDisableCodeTip_Checked, ccoDisablePhpCodeHint},
    };
    // Starting from the caller's set keeps the options that nothing below writes; starting from 0
    // would switch them off.
    p.CompletionOptions = current;
    for (const Switch &sw : switches)
        setBit(p.CompletionOptions, sw.option, s.value(sw.setting));
    // One setting drives two options. When it is on, keyword replacement is off and the closing
    // brace follows its own setting; when it is off, replacement is on and the brace option is
    // cleared, whatever its own setting says.
    const bool keepText = s.value(chk_codemanager_completion_keep_function_Checked);
    // No setting controls this one: it is switched on even if the caller's set had it off.
    setBit(p.CompletionOptions, ccoJSAddBraceAfterFunctionCompletion, true);
    setBit(p.CompletionOptions, ccoReplaceKeyword, !keepText);
    setBit(p.CompletionOptions, ccoPhpAddClosingBraceAtEnd,
           keepText && s.value(chk_codemanager_completion_keepfunction_closebrace_Checked));
    // Bits above the set's members never come from anywhere.
    p.CompletionOptions &= (1u << CodeCompletionOptionCount) - 1;

    p.ShowFunctionParams = s.value(cb_ce_showfunctionparameters_Checked);
    struct Expand
    {
        TBoolSetting setting;
        NodeType node;
    };
    // The node type serves as the bit position. Unlike the completion options, this set starts
    // from the new object's own initial value, so nothing of the caller's carries over.
    const Expand expands[] = {
        {cb_ce_autoexpand_dependencies_Checked, cntIncludedFiles},
        {cb_ce_autoexpand_functions_Checked, cntFunctions},
        {cb_ce_autoexpand_variables_Checked, cntVariables},
        {cb_ce_autoexpand_consts_Checked, cntConsts},
        {cb_ce_autoexpand_classes_Checked, cntClasses},
        {cb_ce_autoexpand_interfaces_Checked, cntInterfaces},
        {cb_ce_autoexpand_classimplements_Checked, cntClassImplements},
        {cb_ce_autoexpand_interfaceextends_Checked, cntInterfaceExtends},
    };
    for (const Expand &e : expands)
        setBit(p.AutoExpandNode, e.node, s.value(e.setting));
    p.AutoExpandOnSelect = s.value(cb_ce_general_hottrack_Checked);
    p.PhpVersion = s.value(cbVersionPHP_ItemIndex);
    p.BugPrefix1 = s.value(edt_bug_php_prefix_Text);
    p.BugPrefix2 = s.value(edt_bug_html_prefix_Text);
    p.TodoPrefix1 = s.value(edt_todo_php_prefix_Text);
    p.TodoPrefix2 = s.value(edt_todo_html_prefix_Text);
    const int priority = s.value(cb_codemanager_completion_priority_ItemIndex);
    // The range is checked before the cast, because NiceValue later uses the priority as an array
    // index. A number outside it leaves the initial priority in place and is not noted in
    // Repaired.
    if (priority >= tpIdle && priority <= tpTimeCritical)
        p.Priority = ThreadPriority(priority);

    // These four settings are passed by name, because the lookup needs the table row with its list
    // of entries and not just the stored value.
    p.CompletionAutoTimer = delayOf(s, "cb_codemanager_completion_autotimer", p.Repaired);
    p.ThreadWaitAfterProcess = delayOf(s, "cb_codemanager_completion_nextparser", p.Repaired);
    p.WaitAfterFileChange = delayOf(s, "cb_codemanager_completion_filechange", p.Repaired);
    p.SyntaxCheckInterval = delayOf(s, "cb_realtimesyntaxcheck_timer", p.Repaired);

    p.PhpSyntaxCheck = s.value(chkSyntaxCheckPHP_Checked);
    p.PhpPath = s.value(edtSyntaxCheckPHP_Text);
    p.HtmlCssSyntaxCheck = s.value(chk_realtimesyntaxcheck_html_css_Checked);

    struct Break
    {
        TBoolSetting setting;
        BreakException exception;
    };
    const Break breaks[] = {
        {chkxDebugBreakWarning_Checked, xbeWarning},
        {chkxDebugBreakNotice_Checked, xbeNotice},
        {chkxDebugBreakScrict_Checked, xbeStrictStandards},
        {chkxDebugBreakParseError_Checked, xbeParseError},
        {chkxDebugBreakFatalError_Checked, xbeFatalError},
        {chkxDebugBreakCatchableError_Checked, xbeCatchableFatalError},
        {chkxDebugBreakUnknownError_Checked, xbeUnknownError},
    };
    for (const Break &b : breaks)
        setBit(p.BreakOnExceptions, b.exception, s.value(b.setting));

    bool ok = false;
    // This one is stored as text, so it may hold blanks or no number at all: " 1500 " gives 1500,
    // while an empty text or "fast" gives 1000. The fallback is not noted in Repaired.
    const int hold = s.value(cbPanelAnimation_Text).trimmed().toInt(&ok);
    p.HideHoldTime = ok ? hold : 1000;
    return p;
}

int TCodeInsightPreferences::NiceValue(ThreadPriority priority)
{
    // Raising a thread above normal needs privileges on Linux; those stay at 0.
    static const int nice[] = {19, 10, 5, 0, 0, 0, 0};
    // The priority's numeric value picks the entry, so the order must follow the enum. A higher
    // nice value means a smaller share of the processor: position 0 gives 19, the weakest, and
    // positions 3 to 6 all give 0.
    return nice[priority];
}
