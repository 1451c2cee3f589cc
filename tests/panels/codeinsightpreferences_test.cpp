#include "base/settingsstore.h"
#include "panels/codeinsightpreferences.h"

#include <gtest/gtest.h>

namespace {
using P = TCodeInsightPreferences;

bool has(uint32_t set, int bit)
{
    return set & (1u << bit);
}
} // namespace

// The three rule-driven completion members, over "Keep text" and "Add closing
// brace )"; the other switches map one to one and the JS hint bit is kept.
TEST(CodeInsightPreferences, CompletionRules)
{
    struct Case
    {
        bool keepText, closeBrace;
        bool replaceKeyword, closingBrace;
    };
    const Case cases[] = {
        {false, false, true, false},
        {false, true, true, false},
        {true, false, false, false},
        {true, true, false, true},
    };
    for (const Case &c : cases) {
        TSettingsStore s;
        s.setValue(Settings::chk_codemanager_completion_keep_function_Checked, c.keepText);
        s.setValue(Settings::chk_codemanager_completion_keepfunction_closebrace_Checked,
                   c.closeBrace);
        const P p = P::FromSettings(s);
        SCOPED_TRACE(testing::Message() << c.keepText << c.closeBrace);
        EXPECT_EQ(has(p.CompletionOptions, ccoReplaceKeyword), c.replaceKeyword);
        EXPECT_EQ(has(p.CompletionOptions, ccoPhpAddClosingBraceAtEnd), c.closingBrace);
        EXPECT_TRUE(has(p.CompletionOptions, ccoJSAddBraceAfterFunctionCompletion));
    }
    TSettingsStore s;
    s.setValue(Settings::chkDisableCodeTip_Checked, true);
    s.setValue(Settings::chk_codemanager_completion_autotrigger_Checked, false);
    const uint32_t jsHint = 1u << ccoDisableJsCodeHint;
    const P p = P::FromSettings(s, jsHint | (1u << ccoAutoTrigger));
    EXPECT_TRUE(has(p.CompletionOptions, ccoDisablePhpCodeHint));
    EXPECT_FALSE(has(p.CompletionOptions, ccoAutoTrigger));
    EXPECT_TRUE(has(p.CompletionOptions, ccoDisableJsCodeHint));
    EXPECT_FALSE(has(P::FromSettings(s, 0).CompletionOptions, ccoDisableJsCodeHint));
    // Running the push twice gives the same state.
    EXPECT_EQ(P::FromSettings(s, p.CompletionOptions).CompletionOptions, p.CompletionOptions);
}

// Sets built from switches: every explorer switch off gives no node type; only
// "Notice" among the breaks gives exactly that exception.
TEST(CodeInsightPreferences, ExplorerAndBreakSets)
{
    TSettingsStore s;
    for (TBoolSetting k :
         {Settings::cb_ce_autoexpand_dependencies_Checked,
          Settings::cb_ce_autoexpand_classes_Checked, Settings::cb_ce_autoexpand_functions_Checked,
          Settings::cb_ce_autoexpand_variables_Checked, Settings::cb_ce_autoexpand_consts_Checked,
          Settings::cb_ce_autoexpand_interfaces_Checked,
          Settings::cb_ce_autoexpand_classimplements_Checked,
          Settings::cb_ce_autoexpand_interfaceextends_Checked})
        s.setValue(k, false);
    for (TBoolSetting k :
         {Settings::chkxDebugBreakWarning_Checked, Settings::chkxDebugBreakScrict_Checked,
          Settings::chkxDebugBreakParseError_Checked, Settings::chkxDebugBreakFatalError_Checked,
          Settings::chkxDebugBreakCatchableError_Checked,
          Settings::chkxDebugBreakUnknownError_Checked})
        s.setValue(k, false);
    const P p = P::FromSettings(s);
    EXPECT_EQ(p.AutoExpandNode, 0u);
    EXPECT_EQ(p.BreakOnExceptions, 1u << P::xbeNotice);
    const P defaults = P::FromSettings(TSettingsStore());
    EXPECT_EQ(defaults.AutoExpandNode,
              (1u << P::cntFunctions) | (1u << P::cntVariables) | (1u << P::cntClasses));
}

// Timings are the chosen entries' milliseconds; "5500" means 5500 at either
// index; a damaged entry takes its list's first-run value and the later steps
// still run; the hide-hold time falls back to 1000.
TEST(CodeInsightPreferences, TimingsAndDamagedEntries)
{
    struct Case
    {
        int autoTimer, nextParser, fileChange, syntaxTimer;
        const char *hold;
        int wantAuto, wantNext, wantChange, wantSyntax, wantHold;
        int repaired;
    };
    const Case cases[] = {
        {2, 0, 0, 5, "1000", 1000, 0, 250, 3000, 1000, 0},
        {11, 10, 12, 11, "500", 5500, 100, 5500, 5500, 500, 0},
        {99, -1, 0, 30, "abc", 1000, 0, 250, 20000, 1000, 2},
        {0, 3, 21, 100, "", 250, 30, 10000, 3000, 1000, 1},
    };
    for (const Case &c : cases) {
        TSettingsStore s;
        s.setValue(Settings::cb_codemanager_completion_autotimer_ItemIndex, c.autoTimer);
        s.setValue(Settings::cb_codemanager_completion_nextparser_ItemIndex, c.nextParser);
        s.setValue(Settings::cb_codemanager_completion_filechange_ItemIndex, c.fileChange);
        s.setValue(Settings::cb_realtimesyntaxcheck_timer_ItemIndex, c.syntaxTimer);
        s.setValue(Settings::cbPanelAnimation_Text, QString::fromLatin1(c.hold));
        s.setValue(Settings::chkSyntaxCheckPHP_Checked, false);
        const P p = P::FromSettings(s);
        SCOPED_TRACE(c.autoTimer);
        EXPECT_EQ(p.CompletionAutoTimer, c.wantAuto);
        EXPECT_EQ(p.ThreadWaitAfterProcess, c.wantNext);
        EXPECT_EQ(p.WaitAfterFileChange, c.wantChange);
        EXPECT_EQ(p.SyntaxCheckInterval, c.wantSyntax);
        EXPECT_EQ(p.HideHoldTime, c.wantHold);
        EXPECT_EQ(p.Repaired.size(), c.repaired);
        EXPECT_FALSE(p.PhpSyntaxCheck); // a step after the timings
    }
}

// The priority list's index, and any other index leaving it as it is.
TEST(CodeInsightPreferences, ThreadPriority)
{
    for (int index : {0, 3, 6, 7, -1}) {
        TSettingsStore s;
        s.setValue(Settings::cb_codemanager_completion_priority_ItemIndex, index);
        const P p = P::FromSettings(s);
        if (index >= 0 && index <= 6) {
            ASSERT_TRUE(p.Priority.has_value());
            EXPECT_EQ(int(*p.Priority), index);
        } else {
            EXPECT_FALSE(p.Priority.has_value());
        }
    }
    EXPECT_EQ(P::NiceValue(P::tpIdle), 19);
    EXPECT_EQ(P::NiceValue(P::tpNormal), 0);
}
