/*
 * Holds the table that describes the preferences, with page, kind, caption, entries, limits, reset
 * value and governing switch per row, and the lookups over it. Rows() turns kRows into a list that
 * lives for the whole run, and Find() returns pointers into that list. StoreIndex() joins a row's
 * name with a property chosen by its kind to reach the settings key, and ResetValue() turns the
 * reset text into a typed value by the same kind, so a new kind needs a case in both switches. The
 * order of kRows sets the order of Pages() and of the names that ResetToDefaults() reports.
 */
#include "panels/preferencestable.h"

#include "base/settingsstore.h"

#include <QHash>

namespace PreferenceTable {
// Marks a row whose reset value comes from TSettingsStore::defaultValue() and not from the table.
// ResetValue() recognises it by address, not by text, so a row has to name this constant; a
// literal with the same characters is not sure to match. Copying a row keeps the pointer, so the
// test also works on the rows that Rows() hands out.
const char *const kFirstRun = "\x01first run";
// This and the strings below go into the last column of kRows, which tells a maintainer what picks
// a setting up. The lookups in this file do not branch on that column, so rewording a text changes
// no result. The constants stand before kRows because the array copies the pointers when it is
// initialised, and within one source file that follows the order of definition.
const char *const kApplyPreferences = "main window: apply preferences (engine options)";
// Stands on the HTML and CSS version lists, cbVersionHTML2 and cbVersionCSS2. The PHP version list
// on the same page carries kApplyPreferences instead, so the rows of that page do not share one
// reader text.
const char *const kHighlighterVersion = "main window: highlighter versions";
// Stands on the edt_fileext_ rows, whose reset is kFirstRun or, for HTML, a pattern list written
// in the table. The web filter on the same page, edtFilesystemFilter, names the file browser
// instead.
const char *const kFileExtensions = "main window: highlighter and file dialog filters";
// Shared by the five tab rows of the General page: the top and bottom options and the switches for
// the close button, reordering and selecting before closing.
const char *const kTabLayout = "main window: document tab layout";
// Used by the codePage row alone. Its kind, CodePage, is looked up and reset just like a Number,
// under the Position property.
const char *const kCodePage = "code page of ANSI text";
// Goes with the splash screen and multiple instances switches. Going by this text, both are read
// at start-up, so a change made in the dialog would first show at the next start.
const char *const kMarkerFiles =
    "marker files beside the program, else in the user's settings folder, read at start-up";
// Spans several pages: code explorer, completion, code tips, debugger breaks, syntax check, to-do
// prefixes and the panel timer. A neighbouring row may still name another reader, as chkHtmlAuto
// does among the completion rows, so the column has to be set row by row and not by page.
const char *const kPushedCodeInsight =
    "code-insight push (code manager, explorer, debugger, docks)";
// Marks five rows that are also flagged as not shown: chkAss, edtAssExt, chkDebugOpenInExBrowser,
// rbCode and rbHTML. Load() and Commit() treat them like other rows as long as they have a store
// key. The last two have a null reset, so ResetToDefaults() leaves them as they are.
const char *const kCarriedOnly = "the dialog only: copied in and out and reset, read by nothing";
} // namespace PreferenceTable

namespace {
using K = TPreferenceKind;
using PreferenceTable::kApplyPreferences;
using PreferenceTable::kCarriedOnly;
using PreferenceTable::kCodePage;
using PreferenceTable::kFileExtensions;
using PreferenceTable::kFirstRun;
using PreferenceTable::kHighlighterVersion;
using PreferenceTable::kMarkerFiles;
using PreferenceTable::kPushedCodeInsight;
using PreferenceTable::kTabLayout;

// Shared by the overwrite and the insert caret rows. A List row stores the position of its entry,
// so Block is 0 and VerticalLine is 3. Reordering the entries or inserting one in the middle would
// change the meaning of numbers already saved; an entry added at the end leaves the old positions
// alone.
const char *const kCaretShapes = "Block|HalfBlock|HorizontalLine|VerticalLine";
// Delays in milliseconds; "5500" stands twice, as it always has, and either
// entry means 5500.
const char *const kTimerListA = "250|500|1000|1500|2000|2500|3000|3500|4000|4500|5000|5500|5500|"
                                "6000|6500|7000|7500|8000|8500|9000|9500|10000";
// The steps are 500 up to 10000 and 1000 after that, and 5500 takes both positions 10 and 11, so a
// delay is no simple multiple of its position: 6000 is at 12, 10000 at 20 and 20000 at 30. The
// reset text 3000 gives position 5. The same delay has another position in kTimerListA, which
// starts with 250: 1000 is 1 here and 2 there, so the two lists cannot be exchanged without
// shifting saved values.
const char *const kTimerListB = "500|1000|1500|2000|2500|3000|3500|4000|4500|5000|5500|5500|"
                                "6000|6500|7000|7500|8000|8500|9000|9500|10000|11000|12000|"
                                "13000|14000|15000|16000|17000|18000|19000|20000";
// Here the delay is ten times the position, from 0 at position 0 to 100 at position 10. Its row is
// a List, so the position is what gets saved, and an entry added in the middle would shift the
// later ones.
const char *const kNextParserList = "0|10|20|30|40|50|60|70|80|90|100";
// Serves cbPanelAnimation, the one ListText row. That kind saves the text of the entry and not its
// position, so entries can be added or moved here without changing what a saved 1000 means. Its
// reset is likewise the text 1000, although that entry stands at position 2.
const char *const kPanelHoldList = "100|500|1000|1500|2000|2500|3000|3500|4000|4500|5000";

// page, kind, name, caption, entries, minimum, maximum, "Default...", enabled by,
// shown, reader
const TPreferenceRow kRows[] = {
    {"General", K::Choice, "rbFileFormatWin", "DOS | Windows", nullptr, 0, 0, "1", nullptr, true,
     "new documents"},
    {"General", K::Choice, "rbFileFormatUnix", "Unix", nullptr, 0, 0, "0", nullptr, true,
     "new documents"},
    {"General", K::Choice, "rbFileFormatMac", "Mac", nullptr, 0, 0, "0", nullptr, true,
     "new documents"},
    {"General", K::Choice, "rb_tab_top", "Top", nullptr, 0, 0, "1", nullptr, true, kTabLayout},
    {"General", K::Choice, "rb_tab_bottom", "Bottom", nullptr, 0, 0, "0", nullptr, true,
     kTabLayout},
    {"General", K::Switch, "chk_tab_closebutton", "Close Button", nullptr, 0, 0, "1", nullptr, true,
     kTabLayout},
    {"General", K::Switch, "chk_tab_reorder", "Tab Reorder", nullptr, 0, 0, "1", nullptr, true,
     kTabLayout},
    {"General", K::Switch, "chk_tab_selectbeforeclose", "Select Tab before Close", nullptr, 0, 0,
     "1", nullptr, true, kTabLayout},
    {"General", K::Switch, "chk_automatic_detect_document_changes",
     "Detect changes made by other programs", nullptr, 0, 0, "1", nullptr, true,
     "document windows (changes on disk)"},
    {"General", K::Switch, "chk_fileencoding", " Encoding Types  ", nullptr, 0, 0, "1", nullptr,
     true, "new documents"},
    {"General", K::Choice, "rb_encoding_ansi", "Ansi", nullptr, 0, 0, "1", "chk_fileencoding", true,
     "new documents"},
    {"General", K::Choice, "rb_encoding_utf8", "UTF-8", nullptr, 0, 0, "0", "chk_fileencoding",
     true, "new documents"},
    {"General", K::Choice, "rb_encoding_utf16le", "UTF-16 LE", nullptr, 0, 0, "0",
     "chk_fileencoding", true, "new documents"},
    {"General", K::Choice, "rb_encoding_utf16be", "UTF-16 BE", nullptr, 0, 0, "0",
     "chk_fileencoding", true, "new documents"},
    {"General", K::Switch, "chk_utf_bom", "Save with BOM", nullptr, 0, 0, "1", "chk_fileencoding",
     true, "new documents"},
    {"General", K::Switch, "chkForceUTF", "Load as UTF-8", nullptr, 0, 0, "1", nullptr, true,
     "document loading"},
    {"General", K::CodePage, "codePage", "Code Page:", nullptr, 0, 0, "0", nullptr, true,
     kCodePage},
    {"General", K::Choice, "rb_filedialog_filepath", "File Path", nullptr, 0, 0, "1", nullptr, true,
     "file dialogs"},
    {"General", K::Choice, "rb_filedialog_filebrowser", "File Browser", nullptr, 0, 0, "0", nullptr,
     true, "file dialogs"},
    {"General", K::Switch, "chk_trim_save", "Trim on save", nullptr, 0, 0, "0", nullptr, true,
     "document saving"},
    {"General", K::Choice, "rb_trim_normal", "Trim", nullptr, 0, 0, "1", nullptr, true,
     "document saving"},
    {"General", K::Choice, "rb_trim_left", "Trim Left", nullptr, 0, 0, "0", nullptr, true,
     "document saving"},
    {"General", K::Choice, "rb_trim_right", "Trim Right", nullptr, 0, 0, "0", nullptr, true,
     "document saving"},
    {"General", K::Switch, "chkNewFiles", "Mark as modified", nullptr, 0, 0, "1", nullptr, true,
     "new documents"},
    {"Startup", K::Choice, "rd_programstart_openedfiles", "Open last Opened Files", nullptr, 0, 0,
     "1", nullptr, true, "start-up action"},
    {"Startup", K::Choice, "rd_programstart_lastfile", "Open the last Opened File", nullptr, 0, 0,
     "0", nullptr, true, "start-up action"},
    {"Startup", K::Choice, "rd_programstart_allfiles", "Open all Recent Files", nullptr, 0, 0, "0",
     nullptr, true, "start-up action"},
    {"Startup", K::Choice, "rd_programstart_startpage", "Show \"Getting Started\"", nullptr, 0, 0,
     "0", nullptr, true, "start-up action"},
    {"Startup", K::Choice, "rd_programstart_php", "PHP", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_html", "HTML", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_css", "CSS", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_xml", "XML", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_js", "JavaScript", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_vb", "VBScript", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_sql", "SQL", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_perl", "Perl", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_java", "Java", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_csharp", "C#", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_python", "Python", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_ruby", "Ruby", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Choice, "rd_programstart_multi",
     "Intelligent combined highlighting for PHP, HTML, CSS and JavaScript", nullptr, 0, 0, "0",
     nullptr, true, "start-up action"},
    {"Startup", K::Choice, "rd_programstart_none", "No highlighting", nullptr, 0, 0, "0", nullptr,
     true, "start-up action"},
    {"Startup", K::Switch, "chkMaxFiles", "Max Files", nullptr, 0, 0, "0", nullptr, true,
     "start-up action"},
    {"Startup", K::Number, "intMaxFiles", "", nullptr, 0, 100, "15", nullptr, true,
     "start-up action"},
    {"Startup", K::Switch, "chk_programstart_splash", "Show splash screen on startup", nullptr, 0,
     0, "1", nullptr, true, kMarkerFiles},
    {"Startup", K::Switch, "chk_programstart_loadproject", "Open last opened project on startup",
     nullptr, 0, 0, "1", nullptr, true, "start-up action"},
    {"Startup", K::Switch, "chk_programstart_multiinstances",
     "Allow multiple instances (portable edition)", nullptr, 0, 0, "1", nullptr, true,
     kMarkerFiles},
    {"File Extensions", K::Text, "edt_fileext_php", "PHP", nullptr, 0, 0, kFirstRun, nullptr, true,
     kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_html", "HTML", nullptr, 0, 0,
     "*.htm;*.html;*.xhtml;*.shtml;*.shtm", nullptr, true, kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_xml", "XML", nullptr, 0, 0, kFirstRun, nullptr, true,
     kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_css", "CSS", nullptr, 0, 0, kFirstRun, nullptr, true,
     kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_vb", "VBScript", nullptr, 0, 0, kFirstRun, nullptr,
     true, kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_js", "JavaScript", nullptr, 0, 0, kFirstRun, nullptr,
     true, kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_perl", "Perl", nullptr, 0, 0, kFirstRun, nullptr,
     true, kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_sql", "SQL", nullptr, 0, 0, kFirstRun, nullptr, true,
     kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_csharp", "C#", nullptr, 0, 0, kFirstRun, nullptr,
     true, kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_java", "Java", nullptr, 0, 0, kFirstRun, nullptr,
     true, kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_python", "Python", nullptr, 0, 0, kFirstRun, nullptr,
     true, kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_ruby", "Ruby", nullptr, 0, 0, kFirstRun, nullptr,
     true, kFileExtensions},
    {"File Extensions", K::Text, "edt_fileext_smarty", "Smarty", nullptr, 0, 0, kFirstRun, nullptr,
     true, kFileExtensions},
    {"File Extensions", K::Text, "edtFilesystemFilter", "Web Filter:", nullptr, 0, 0,
     "*.html;*.htm;*.xhtml;*.shtml;*.shtm;*.css;*.xml;*.xsd;*.xsl;*.xslt;*.dtd;*.php;*.php3;*.php4;"
     "*.php5;*.phtml;*.inc;*.tpl;*.sql;*.txt;*.js",
     nullptr, true, "file browser"},
    {"Update", K::Switch, "chkAppUpdate", "Check for available updates on program start", nullptr,
     0, 0, "0", nullptr, true, "update check"},
    {"UserPath", K::Folder, "edtFtpBackup", "Folder:", nullptr, 0, 0, nullptr, nullptr, true,
     "FTP saving"},
    {"UserPath", K::Switch, "chkFtpBackup", "Automatic backup FTP files", nullptr, 0, 0, "1",
     nullptr, true, "FTP saving"},
    {"Editor", K::Switch, "chkEditorShowSpecialChars", "Special characters", nullptr, 0, 0, "0",
     nullptr, true, "document editors"},
    {"Editor", K::Switch, "chkEditorAutoIndent", "&Auto indention", nullptr, 0, 0, "1", nullptr,
     true, "document editors"},
    {"Editor", K::Switch, "chkEditorDragDrop", "Drag && drop", nullptr, 0, 0, "1", nullptr, true,
     "document editors"},
    {"Editor", K::Switch, "chkEditorGroupUndo", "Group undo", nullptr, 0, 0, "1", nullptr, true,
     "document editors"},
    {"Editor", K::Switch, "chkEditorWordWrap", "Wordwrap", nullptr, 0, 0, "0", nullptr, true,
     "document editors"},
    {"Editor", K::Switch, "chkEditorEOL", "Scroll past end of line", nullptr, 0, 0, "0", nullptr,
     true, "document editors"},
    {"Editor", K::Switch, "chkEditorShowGutter", "Gutter ", nullptr, 0, 0, "1", nullptr, true,
     "document editors"},
    {"Editor", K::Switch, "chkEditorWantTabs", "Tabs", nullptr, 0, 0, "1", nullptr, true,
     "document editors"},
    {"Editor", K::Switch, "chkTabsToSpaces", "Tabs to spaces", nullptr, 0, 0, "1",
     "chkEditorWantTabs", true, "document editors"},
    {"Editor", K::Number, "intEditorTabWidthUpDownSmall", "&Tab width:", nullptr, 0, 100, "4",
     "chkEditorWantTabs", true, "document editors"},
    {"Editor", K::Number, "edtRightEdgeUpDown", "Right edge:", nullptr, 0, 1000, "0", nullptr, true,
     "document editors"},
    {"Editor", K::Number, "intEditorMaxLeftCharUpDown", "Width:", nullptr, 0, 5000, "1024", nullptr,
     true, "document editors"},
    {"Editor", K::Number, "intEditorMaxUndoUpDown", "Max undo:", nullptr, 0, 2000, "1024", nullptr,
     true, "document editors"},
    {"Editor", K::Number, "intEditorExtraLineSpacingUpDown", "Line spacing:", nullptr, 0, 1000, "0",
     nullptr, true, "document editors"},
    {"Editor", K::List, "selEditorOverwriteCaret", "Overwrite caret:", kCaretShapes, 0, 0, "Block",
     nullptr, true, "document editors"},
    {"Editor", K::List, "selEditorInsertCaret", "Insert caret:", kCaretShapes, 0, 0, "VerticalLine",
     nullptr, true, "document editors"},
    {"Editor", K::List, "cbSelectionMode", "Selection:", "Column|Line|Normal", 0, 0, "Normal",
     nullptr, true, "document editors"},
    {"Editor", K::Switch, "chkEditorSmartHome", "Smart home key", nullptr, 0, 0, "1", nullptr, true,
     "document editors"},
    {"Editor", K::Switch, "chkEditorSmartEnd", "Smart end key", nullptr, 0, 0, "1", nullptr, true,
     "document editors"},
    {"Editor", K::Switch, "chkEditorCtrlClick", "Go to Declaration", nullptr, 0, 0, "1", nullptr,
     true, "document editors"},
    {"Editor", K::Switch, "chkEditorSelectComment", "Select comment", nullptr, 0, 0, "0", nullptr,
     true, "document editors"},
    {"Editor", K::Switch, "chkEditorActiveLine", "Highlight active line", nullptr, 0, 0, "0",
     nullptr, true, "document editors"},
    {"Editor", K::Choice, "rbDropFilesOpenFiles", "Open", nullptr, 0, 0, "1", nullptr, true,
     "file drop"},
    {"Editor", K::Choice, "rbDropFilesInsertAsLink", "Insert as a link", nullptr, 0, 0, "0",
     nullptr, true, "file drop"},
    {"Editor", K::Choice, "rb_gutter_bookmark_manager", "Breakpoint/bookmark", nullptr, 0, 0, "1",
     nullptr, true, "editor gutter"},
    {"Editor", K::Choice, "rb_gutter_breakpoint", "Breakpoint", nullptr, 0, 0, "0", nullptr, true,
     "editor gutter"},
    {"Editor", K::Choice, "rb_gutter_bookmark", "Place bookmarks", nullptr, 0, 0, "0", nullptr,
     true, "editor gutter"},
    {"Editor", K::Choice, "rb_gutter_line", "Select line", nullptr, 0, 0, "0", nullptr, true,
     "editor gutter"},
    {"Editor", K::Choice, "rb_gutter_none", "None", nullptr, 0, 0, "0", nullptr, true,
     "editor gutter"},
    {"Editor", K::Colour, "colEditorActiveLineColor", "Active line:", nullptr, 0, 0, kFirstRun,
     nullptr, true, "document editors"},
    {"Editor", K::Colour, "colEditorEdgeColor", "Right edge:", nullptr, 0, 0, "16777215", nullptr,
     true, "document editors"},
    {"Editor", K::Colour, "colEditorBookmarkPanel", "Bookmarks:", nullptr, 0, 0, "16764315",
     nullptr, true, "document editors"},
    {"Editor", K::Colour, "colEditorGutter", "Gutter:", nullptr, 0, 0, "16316664", nullptr, true,
     "document editors"},
    {"Editor", K::Colour, "colEditorBackground", "Background:", nullptr, 0, 0, "16777215", nullptr,
     true, "document editors"},
    {"Editor", K::Colour, "colEditorMarkColorPanel", "Mark:", nullptr, 0, 0, "65535", nullptr, true,
     "document editors"},
    {"Editor", K::Font, "FontDialog1", "Editor...", nullptr, 0, 0, kFirstRun, nullptr, true,
     "document editors"},
    {"Editor", K::Font, "FontDialogGutter", "Gutter...", nullptr, 0, 0, kFirstRun, nullptr, true,
     "document editors"},
    {"Intelligent", K::Switch, "cb_intelligent_highlighter", "Enable", nullptr, 0, 0, "1", nullptr,
     true, "highlighter menu"},
    {"Intelligent", K::Switch, "cb_intelligent_highlighter_color",
     "Dim inactive code in PHP, HTML, CSS and JavaScript", nullptr, 0, 0, "1", nullptr, true,
     kApplyPreferences},
    {"Intelligent", K::Colour, "colEditorIntelligentHighlighter", "Color:", nullptr, 0, 0,
     "8421504", nullptr, true, kApplyPreferences},
    {"Intelligent", K::Switch, "cb_embed_php_in_html", "Embed PHP in HTML", nullptr, 0, 0, "1",
     nullptr, true, kApplyPreferences},
    {"Intelligent", K::Switch, "cb_embed_php_in_css", "Embed PHP in CSS", nullptr, 0, 0, "1",
     nullptr, true, kApplyPreferences},
    {"Intelligent", K::Switch, "cb_embed_php_in_js", "Embed PHP in JavaScript", nullptr, 0, 0, "1",
     nullptr, true, kApplyPreferences},
    {"Intelligent", K::Switch, "cb_embed_css_in_html", "Embed CSS HTML", nullptr, 0, 0, "1",
     nullptr, true, kApplyPreferences},
    {"Intelligent", K::Switch, "cb_embed_js_in_html", "Embed JavaScript HTML", nullptr, 0, 0, "1",
     nullptr, true, kApplyPreferences},
    {"Intelligent", K::Switch, "chkNoFileExt", "Enable with files without a file extension",
     nullptr, 0, 0, "1", nullptr, true, "highlighter choice"},
    {"Intelligent", K::Colour, "colEditorIntelligentHighlighterSepBPanel", "Background:", nullptr,
     0, 0, "16777215", nullptr, true, kApplyPreferences},
    {"Intelligent", K::Colour, "colEditorIntelligentHighlighterSepFPanel", "Foreground:", nullptr,
     0, 0, "0", nullptr, true, kApplyPreferences},
    {"Version", K::List, "cbVersionPHP", "PHP:", "PHP 4|PHP 5", 0, 0, "PHP 5", nullptr, true,
     kApplyPreferences},
    {"Version", K::List, "cbVersionHTML2", "HTML:",
     "HTML 5|HTML 4.01 Strict|HTML 4.01 Transitional|HTML 4.01 Frameset|XHTML 1.0 Strict|XHTML 1.0 "
     "Transitional|XHTML 1.0 Frameset",
     0, 0, "HTML 5", nullptr, true, kHighlighterVersion},
    {"Version", K::List, "cbVersionCSS2", "CSS:", "CSS 3|CSS 2|CSS 1", 0, 0, "CSS 3", nullptr, true,
     kHighlighterVersion},
    {"Highlighters", K::Switch, "cb_tag_php1", "<? ?> ... <?= ?>", nullptr, 0, 0, "1", nullptr,
     true, kApplyPreferences},
    {"Highlighters", K::Switch, "cb_tag_php2", "<% %>", nullptr, 0, 0, "0", nullptr, true,
     kApplyPreferences},
    {"CE", K::Switch, "cb_ce_autoexpand_dependencies", "Dependencies", nullptr, 0, 0, "0", nullptr,
     true, kPushedCodeInsight},
    {"CE", K::Switch, "cb_ce_autoexpand_classes", "Classes", nullptr, 0, 0, "1", nullptr, true,
     kPushedCodeInsight},
    {"CE", K::Switch, "cb_ce_autoexpand_functions", "Functions", nullptr, 0, 0, "1", nullptr, true,
     kPushedCodeInsight},
    {"CE", K::Switch, "cb_ce_autoexpand_variables", "Variables", nullptr, 0, 0, "1", nullptr, true,
     kPushedCodeInsight},
    {"CE", K::Switch, "cb_ce_autoexpand_consts", "Consts", nullptr, 0, 0, "0", nullptr, true,
     kPushedCodeInsight},
    {"CE", K::Switch, "cb_ce_autoexpand_interfaces", "Interfaces", nullptr, 0, 0, "0", nullptr,
     true, kPushedCodeInsight},
    {"CE", K::Switch, "cb_ce_autoexpand_classimplements", "Class implements", nullptr, 0, 0, "0",
     nullptr, true, kPushedCodeInsight},
    {"CE", K::Switch, "cb_ce_autoexpand_interfaceextends", "Interface extends", nullptr, 0, 0, "0",
     nullptr, true, kPushedCodeInsight},
    {"CE", K::Switch, "cb_ce_showfunctionparameters", "Show function parameters", nullptr, 0, 0,
     "1", nullptr, true, kPushedCodeInsight},
    {"CE", K::Switch, "cb_ce_general_hottrack", "Auto expand on select", nullptr, 0, 0, "1",
     nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_space", "Space cancel", nullptr, 0, 0, "1",
     nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_fullmatch", "Full match", nullptr, 0, 0, "1",
     nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_autotrigger", "Auto trigger", nullptr, 0, 0, "1",
     nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_accept_enter", "Accept only by enter ", nullptr,
     0, 0, "1", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_closeifempty", "Close if empty", nullptr, 0, 0,
     "0", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_accepttab", "Accept by Tab", nullptr, 0, 0, "1",
     nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_nomatch", "Auto-select first item", nullptr, 0, 0,
     "0", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_trigger_html_open", "Trigger open (<)", nullptr,
     0, 0, "1", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_trigger_html_close", "Trigger close (</)",
     nullptr, 0, 0, "1", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_trigger_entity", "Special entity (&&) ", nullptr,
     0, 0, "1", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_autoclose", "Auto close tag", nullptr, 0, 0, "1",
     nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chkHtmlAuto", "Add \"\"", nullptr, 0, 0, "1", nullptr, true,
     "tag completion"},
    {"CC", K::Switch, "chk_codemanager_completion_trigger_php_classes", "Trigger PHP class (::)",
     nullptr, 0, 0, "1", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_trigger_php_objects", "Trigger PHP objects (->)",
     nullptr, 0, 0, "1", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_trigger_php_variables", "Trigger variables ($)",
     nullptr, 0, 0, "1", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_remove_duplicate_variables",
     "Remove duplicate variables", nullptr, 0, 0, "1", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_show_php_functions_parameters",
     "Show function parameters", nullptr, 0, 0, "1", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_buildin", "Show build-in constants", nullptr, 0,
     0, "0", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_keywords", "Show keywords", nullptr, 0, 0, "1",
     nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_sort", "Sort items", nullptr, 0, 0, "0", nullptr,
     true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_keep_function", "Keep text", nullptr, 0, 0, "1",
     nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chk_codemanager_completion_keepfunction_closebrace", "Add closing brace )",
     nullptr, 0, 0, "0", nullptr, true, kPushedCodeInsight},
    {"CC", K::List, "cb_codemanager_completion_filechange", "Delay in parse (ms):", kTimerListA, 0,
     0, "250", nullptr, true, kPushedCodeInsight},
    {"CC", K::List, "cb_codemanager_completion_nextparser", "Delay before next parse (ms):",
     kNextParserList, 0, 0, "0", nullptr, true, kPushedCodeInsight},
    {"CC", K::List, "cb_codemanager_completion_priority",
     "Parser thread priority:", "Idle|Lowest|Lower|Normal|Higher|Highest|Time Critical", 0, 0,
     "Normal", nullptr, true, kPushedCodeInsight},
    {"CC", K::List, "cb_codemanager_completion_autotimer", "Auto timer (ms):", kTimerListA, 0, 0,
     "1000", nullptr, true, kPushedCodeInsight},
    {"CC", K::Switch, "chkDisableCodeCompletionPHP", "PHP", nullptr, 0, 0, "0", nullptr, true,
     kPushedCodeInsight},
    {"CC", K::Switch, "chkDisableCodeCompletionHTML", "HTML", nullptr, 0, 0, "0", nullptr, true,
     kPushedCodeInsight},
    {"CC", K::Switch, "chkDisableCodeCompletionCSS", "CSS", nullptr, 0, 0, "0", nullptr, true,
     kPushedCodeInsight},
    {"CC", K::Switch, "chkDisableCodeCompletionJS", "JavaScript", nullptr, 0, 0, "0", nullptr, true,
     kPushedCodeInsight},
    {"CT", K::Switch, "chkEditorTooltipExtendedInformation", "Show extended information", nullptr,
     0, 0, "1", nullptr, true, kPushedCodeInsight},
    {"CT", K::Switch, "chkEditorTooltip", "Auto trigger", nullptr, 0, 0, "1", nullptr, true,
     "document editors"},
    {"CT", K::Switch, "chkEditorTooltipKey", "Trigger with key 'Ctrl'", nullptr, 0, 0, "1", nullptr,
     true, "document editors"},
    {"CT", K::Switch, "chkDisableCodeTip", "Disable the code tip", nullptr, 0, 0, "0", nullptr,
     true, kPushedCodeInsight},
    {"Brackets", K::Switch, "chkEditorBracket", "Highlight matching/unmatching tags and brackets",
     nullptr, 0, 0, "1", nullptr, true, "document editors"},
    {"Brackets", K::Colour, "colEditorBracketColor", "Match:", nullptr, 0, 0, "12648384", nullptr,
     true, "document editors"},
    {"Brackets", K::Colour, "colEditorBracketColorUnmatchedPanel", "Unmatched:", nullptr, 0, 0,
     "12632319", nullptr, true, "document editors"},
    {"Brackets", K::Choice, "rb_bracket_style_normal", "Normal (default)", nullptr, 0, 0, "1",
     nullptr, true, "bracket matching"},
    {"Brackets", K::Choice, "rb_bracket_style_bold", "Bold", nullptr, 0, 0, "0", nullptr, true,
     "bracket matching"},
    {"Brackets", K::Choice, "rb_bracket_style_underline", "Underline", nullptr, 0, 0, "0", nullptr,
     true, "bracket matching"},
    {"Brackets", K::Choice, "rb_bracket_style_bold_underline", "Bold + Underline", nullptr, 0, 0,
     "0", nullptr, true, "bracket matching"},
    {"Brackets", K::Switch, "chkEditorAutoCloseBracket", "Automatic close the following brackets:",
     nullptr, 0, 0, "1", nullptr, true, "document editors"},
    {"Brackets", K::Switch, "chkAutoCloseBracket1", "{}", nullptr, 0, 0, "1",
     "chkEditorAutoCloseBracket", true, "bracket closing"},
    {"Brackets", K::Switch, "chkAutoCloseBracket2", "()", nullptr, 0, 0, "1",
     "chkEditorAutoCloseBracket", true, "bracket closing"},
    {"Brackets", K::Switch, "chkAutoCloseBracket3", "[]", nullptr, 0, 0, "1",
     "chkEditorAutoCloseBracket", true, "bracket closing"},
    {"Brackets", K::Switch, "chkAutoCloseBracket4", "\"\"", nullptr, 0, 0, "1",
     "chkEditorAutoCloseBracket", true, "bracket closing"},
    {"Brackets", K::Switch, "chkAutoCloseBracket5", "'  '", nullptr, 0, 0, "1",
     "chkEditorAutoCloseBracket", true, "bracket closing"},
    {"Brackets", K::Switch, "chkEditorAutoIndentBracket", "Automatic indent brackets", nullptr, 0,
     0, "1", nullptr, true, "document editors"},
    {"Brackets", K::Switch, "chkMatchingIfElse", "Simple if/else matching", nullptr, 0, 0, "0",
     nullptr, true, "bracket matching"},
    {"Brackets", K::Switch, "chkEditorAutoCloseTags", "Automatic close tags on '>'", nullptr, 0, 0,
     "1", nullptr, true, "document editors"},
    {"Brackets", K::Switch, "chkKeepTextBrackets", "Keep text when auto-closing brackets", nullptr,
     0, 0, "1", nullptr, true, "bracket closing"},
    {"Print", K::Text, "edtEditorPrintTitle", "Title:", nullptr, 0, 0, "", nullptr, true,
     "printing"},
    {"Print", K::Text, "edtEditorPrintHeader", " Header: ", nullptr, 0, 0, "$DATE$ $TIME$", nullptr,
     true, "printing"},
    {"Print", K::Text, "edtEditorPrintFooter", " Footer: ", nullptr, 0, 0,
     "$PAGENUM$ / $PAGECOUNT$", nullptr, true, "printing"},
    {"Print", K::Switch, "chkEditorPrintBlackAndWhite", "Print in black and white only", nullptr, 0,
     0, "0", nullptr, true, "document editors"},
    {"Print", K::Switch, "chkEditorPrintUseHighlighter", "Use syntax highlighter", nullptr, 0, 0,
     "1", nullptr, true, "document editors"},
    {"Print", K::Switch, "chkEditorPrintLineNumbers", "Print line numbers", nullptr, 0, 0, "0",
     nullptr, true, "document editors"},
    {"Print", K::Switch, "chkEditorPrintWordWrap", "Wrap long lines", nullptr, 0, 0, "1", nullptr,
     true, "document editors"},
    {"Print", K::Number, "edt_print_font_size_selector", "Font size", nullptr, 0, 100, "10",
     nullptr, true, "printing"},
    {"Print", K::Switch, "chkPrintPreviewSkip", "Skip Preview on Print", nullptr, 0, 0, "0",
     nullptr, true, "printing"},
    {"TB", K::Text, "edt_todo_php_prefix", "PHP Prefix:", nullptr, 0, 0, "TODO:", nullptr, true,
     kPushedCodeInsight},
    {"TB", K::Text, "edt_todo_html_prefix", "HTML Prefix:", nullptr, 0, 0, "TODO:", nullptr, true,
     kPushedCodeInsight},
    {"TB", K::Text, "edt_bug_php_prefix", "PHP Prefix:", nullptr, 0, 0, "BUG:", nullptr, true,
     kPushedCodeInsight},
    {"TB", K::Text, "edt_bug_html_prefix", "HTML Prefix:", nullptr, 0, 0, "BUG:", nullptr, true,
     kPushedCodeInsight},
    {"Auto Complete", K::Switch, "cb_phpdoc_autoinsert", "Insert * in phpDoc comments", nullptr, 0,
     0, "1", nullptr, true, "document editors"},
    {"Auto Correct", K::Switch, "chkEditorAutoCorrectEnabled", "&Enabled", nullptr, 0, 0, "1",
     nullptr, true, "auto-correction"},
    {"Auto Correct", K::Switch, "chkEditorAutoCorrectIgnoreCase", "&Ignore Case", nullptr, 0, 0,
     "1", nullptr, true, "auto-correction"},
    {"Auto Correct", K::Switch, "chkEditorAutoCorrectMaintainCase", "&Maintain Case", nullptr, 0, 0,
     "1", nullptr, true, "auto-correction"},
    {"Debug", K::Number, "up_xdebug_listenport", "Listen Port:", nullptr, 1, 65535, "9000", nullptr,
     true, "debugger listener (a running one moves to it after OK)"},
    {"Debug", K::Path, "edt_php_debug", "PHP:", nullptr, 0, 0, nullptr, nullptr, true,
     "debugger runs"},
    {"Debug", K::Number, "up_run_timelimit", "Run time limit (seconds, 0 for none):", nullptr, 0,
     86400, "0", nullptr, true, "script runs (read at each run)"},
    {"Debug", K::Path, "edt_php_configuration", "Configuration:", nullptr, 0, 0, nullptr, nullptr,
     true, "debugger runs"},
    {"Debug", K::Switch, "chkxDebugServer", "Start PHP/Xdebug server on startup", nullptr, 0, 0,
     "1", nullptr, true, "debugger runs"},
    {"Debug", K::Switch, "chkxDebugShowOutput", "Show the output result of the debugging", nullptr,
     0, 0, "1", nullptr, true, "debugger runs"},
    {"Debug", K::Switch, "xDebugAllowRemote", "Accept debugger connections from other machines",
     nullptr, 0, 0, "0", nullptr, true, "debugger listener"},
    {"Debug", K::Switch, "chkxDebugBreakFirstLine",
     "Prompt to break on first line if no breakpoint found", nullptr, 0, 0, "1", nullptr, true,
     kPushedCodeInsight},
    {"Debug", K::Switch, "chkxDebugBreakWarning", "Warning", nullptr, 0, 0, "1", nullptr, true,
     kPushedCodeInsight},
    {"Debug", K::Switch, "chkxDebugBreakNotice", "Notice", nullptr, 0, 0, "1", nullptr, true,
     kPushedCodeInsight},
    {"Debug", K::Switch, "chkxDebugBreakScrict", "Strict standards", nullptr, 0, 0, "1", nullptr,
     true, kPushedCodeInsight},
    {"Debug", K::Switch, "chkxDebugBreakParseError", "Parse error", nullptr, 0, 0, "1", nullptr,
     true, kPushedCodeInsight},
    {"Debug", K::Switch, "chkxDebugBreakFatalError", "Fatal error", nullptr, 0, 0, "1", nullptr,
     true, kPushedCodeInsight},
    {"Debug", K::Switch, "chkxDebugBreakCatchableError", "Catchable fatal error", nullptr, 0, 0,
     "1", nullptr, true, kPushedCodeInsight},
    {"Debug", K::Switch, "chkxDebugBreakUnknownError", "Unknown error", nullptr, 0, 0, "1", nullptr,
     true, kPushedCodeInsight},
    {"Profiling", K::Path, "edt_xdebug_viewer", "WinCacheGrind - Viewer:", nullptr, 0, 0, nullptr,
     nullptr, true, "profiler"},
    {"Profiling", K::Switch, "chk_profiler_configure",
     "Configure the output directory for profilers in php.ini", nullptr, 0, 0, "1", nullptr, true,
     "profiler"},
    {"SyntaxCheck", K::Switch, "chkSyntaxCheckPHP", "Enable live syntax check for PHP", nullptr, 0,
     0, "1", nullptr, true, kPushedCodeInsight},
    {"SyntaxCheck", K::Path, "edtSyntaxCheckPHP", "PHP:", nullptr, 0, 0, nullptr, nullptr, true,
     kPushedCodeInsight},
    {"SyntaxCheck", K::Path, "edtSyntaxCheckPHPConfig",
     "PHP Configuration File (php.ini):", nullptr, 0, 0, nullptr, nullptr, true, "syntax check"},
    {"SyntaxCheck", K::List, "cb_realtimesyntaxcheck_timer", "Delay (ms):", kTimerListB, 0, 0,
     "3000", nullptr, true, kPushedCodeInsight},
    {"SyntaxCheck", K::Switch, "chk_realtimesyntaxcheck_mark", "Highlight warnings and errors",
     nullptr, 0, 0, "1", nullptr, true, "syntax check"},
    {"SyntaxCheck", K::Colour, "colEditorSyntaxErrorColorPanel", "Color:", nullptr, 0, 0, "2960895",
     nullptr, true, "syntax check marks"},
    {"SyntaxCheck", K::Switch, "chk_realtimesyntaxcheck_silentmode", " Silent mode ", nullptr, 0, 0,
     "0", nullptr, true, "syntax check"},
    {"SyntaxCheck", K::Choice, "chk_realtimesyntaxcheck_silent2",
     "# 2: Warnings and errors are only displayed in the status bar and marked in the gutter",
     nullptr, 0, 0, "1", nullptr, true, "syntax check"},
    {"SyntaxCheck", K::Choice, "chk_realtimesyntaxcheck_silent",
     "# 1: Warnings and errors are only displayed in the status bar", nullptr, 0, 0, "0", nullptr,
     true, "syntax check"},
    {"SyntaxCheck", K::Switch, "chk_realtimesyntaxcheck_html_css",
     "Enable real-time syntax check for HTML, XHTML and CSS", nullptr, 0, 0, "1", nullptr, true,
     kPushedCodeInsight},
    {"Run", K::Path, "editDebugPathPHPInterpreter", "PHP:", nullptr, 0, 0, "", nullptr, true,
     "script runs"},
    {"Run", K::Switch, "chkDebugUsePHP", "Configuration:", nullptr, 0, 0, "1", nullptr, true,
     "script runs"},
    {"Run", K::Path, "editDebugPathIni", "", nullptr, 0, 0, "", "chkDebugUsePHP", true,
     "script runs"},
    {"Localhost", K::Text, "edt_serverpath", "Server path:", nullptr, 0, 0, nullptr, nullptr, true,
     "local-server preview"},
    {"Localhost", K::Folder, "edt_localserverpath", "Local server path:", nullptr, 0, 0, nullptr,
     nullptr, true, "local-server preview"},
    {"Localhost", K::Text, "edt_port", "Port:", nullptr, 0, 0, nullptr, nullptr, true,
     "local-server preview"},
    {"Integrations", K::Text, "edt_database", "URL to phpMyAdmin:", nullptr, 0, 0, nullptr, nullptr,
     true, "database panel"},
    {"Integrations", K::Path, "edt_documentation", "Path to phpDocumentor:", nullptr, 0, 0, nullptr,
     nullptr, true, "documentation tool"},
    {"Integrations", K::Text, "edt_ftpname", "Name:", nullptr, 0, 0, nullptr, nullptr, true,
     "external FTP client"},
    {"Integrations", K::Path, "edt_ftp", "Path:", nullptr, 0, 0, nullptr, nullptr, true,
     "external FTP client"},
    {"Integrations", K::Text, "edt_textdiff_name", "Name:", nullptr, 0, 0,
     "Differencing and Merging tool", nullptr, true, "text-diff tool"},
    {"Integrations", K::Path, "edt_textdiff_path", "Path:", nullptr, 0, 0, nullptr, nullptr, true,
     "text-diff tool"},
    {"Manuals", K::Path, "edtHelpPHP", "PHP manual:", nullptr, 0, 0, nullptr, nullptr, true,
     "manual commands"},
    {"Manuals", K::Switch, "chk_extended_phpmanual", "Extended PHP manual", nullptr, 0, 0, "0",
     nullptr, true, "manual commands"},
    {"Manuals", K::Choice, "rb_phpmanual_display_embed", "Embedded into Velmora", nullptr, 0, 0,
     "1", nullptr, true, "manual commands"},
    {"Manuals", K::Choice, "rb_phpmanual_display_external", "External", nullptr, 0, 0, "0", nullptr,
     true, "manual commands"},
    {"Help", K::Path, "edtHelpHTML", "HTML:", nullptr, 0, 0, nullptr, nullptr, true,
     "manual commands"},
    {"Help", K::Path, "edtHelpCSS", "CSS:", nullptr, 0, 0, nullptr, nullptr, true,
     "manual commands"},
    {"Help", K::Path, "edtHelpSQL", "SQL:", nullptr, 0, 0, nullptr, nullptr, true,
     "manual commands"},
    {"Help", K::Path, "edtHelpXML", "PEAR:", nullptr, 0, 0, nullptr, nullptr, true,
     "manual commands"},
    {"Help", K::Path, "edtHelpJS", "JavaScript:", nullptr, 0, 0, nullptr, nullptr, true,
     "manual commands"},
    {"Search Engines", K::Text, "edt_onlinesearch_google", "Google:", nullptr, 0, 0, kFirstRun,
     nullptr, true, "web search"},
    {"Search Engines", K::Text, "edt_onlinesearch_bing", "Bing:", nullptr, 0, 0, kFirstRun, nullptr,
     true, "web search"},
    {"Search Engines", K::Text, "edt_onlinesearch_yahoo", "Yahoo!:", nullptr, 0, 0, kFirstRun,
     nullptr, true, "web search"},
    {"Search Engines", K::Text, "edt_onlinesearch_wikipedia", "Wikipedia:", nullptr, 0, 0,
     kFirstRun, nullptr, true, "web search"},
    {"Search Engines", K::Text, "edt_onlinesearch_koders", "Koders:", nullptr, 0, 0, kFirstRun,
     nullptr, true, "web search"},
    {"Search Engines", K::Text, "edt_onlinesearch_altavista", "Altavista:", nullptr, 0, 0,
     kFirstRun, nullptr, true, "web search"},
    {"SVN", K::Path, "edtSvnPath", "Path to TortoiseSVN:", nullptr, 0, 0, nullptr, nullptr, true,
     "version control"},
    {"SVN", K::Choice, "rbSvnFile", "File", nullptr, 0, 0, "1", nullptr, true, "version control"},
    {"SVN", K::Choice, "rbSvnProjectRoot", "Project Root", nullptr, 0, 0, "0", nullptr, true,
     "version control"},
    {"SVN", K::Choice, "rbSvnProjectBrowser", "Project Browser", nullptr, 0, 0, "0", nullptr, true,
     "version control"},
    {"SVN", K::Choice, "rbSvnFileBrowser", "File Browser", nullptr, 0, 0, "0", nullptr, true,
     "version control"},
    {"SVN", K::Path, "edtGitPath", "GIT:", nullptr, 0, 0, nullptr, nullptr, true,
     "version control"},
    {"Browsers", K::Path, "edt_browser_ie", "Internet Explorer:", nullptr, 0, 0, nullptr, nullptr,
     true, "browser preview"},
    {"Browsers", K::Path, "edt_browser_netscape", "Chrome:", nullptr, 0, 0, nullptr, nullptr, true,
     "browser preview"},
    {"Browsers", K::Path, "edt_browser_firefox", "Firefox:", nullptr, 0, 0, nullptr, nullptr, true,
     "browser preview"},
    {"Browsers", K::Path, "edt_browser_opera", "Opera:", nullptr, 0, 0, nullptr, nullptr, true,
     "browser preview"},
    {"Browsers", K::Path, "edt_browser_safari", "Safari:", nullptr, 0, 0, nullptr, nullptr, true,
     "browser preview"},
    {"Panels", K::ListText, "cbPanelAnimation", "Hide Hold Timer (ms):", kPanelHoldList, 0, 0,
     "1000", nullptr, true, kPushedCodeInsight},
    {"Search", K::Switch, "chk_autocomplete", "Auto Complete (Search History)", nullptr, 0, 0,
     nullptr, nullptr, true, "search windows"},
    {"Search", K::Choice, "rb_search_default_dialog", "Search Dialog", nullptr, 0, 0, "1", nullptr,
     true, "search windows"},
    {"Search", K::Choice, "rb_search_default_toolbar", "Search Toolbar", nullptr, 0, 0, "0",
     nullptr, true, "search windows"},
    {"General", K::Switch, "chkAss", "Enable File Association", nullptr, 0, 0, "0", nullptr, false,
     kCarriedOnly},
    {"General", K::Text, "edtAssExt", "", nullptr, 0, 0, "php;php3;php4;php5", "chkAss", false,
     kCarriedOnly},
    // Read by the dialog itself: a missing icon file gives the shipped one.
    {"General", K::Path, "edtAssIcon", "", nullptr, 0, 0, "", "chkAss", false,
     "preferences dialog: association icon fallback"},
    {"General", K::Switch, "chkFilesystemShowFile", "", nullptr, 0, 0, "1", nullptr, false,
     "document tabs"},
    {"UserPath", K::Folder, "edtUserPath", "", nullptr, 0, 0, kFirstRun, nullptr, false,
     "settings folder choice"},
    {"UserPath", K::Choice, "rbUserPathDefault", "Default (Windows User Folder)", nullptr, 0, 0,
     "1", nullptr, false, "settings folder choice"},
    {"UserPath", K::Choice, "rbUserPathCustom", "Custom", nullptr, 0, 0, "0", nullptr, false,
     "settings folder choice"},
    {"Editor", K::Switch, "chkEditorMarker", "", nullptr, 0, 0, "1", nullptr, false,
     "document editors"},
    {"Brackets", K::Switch, "chkAutoCloseBracket6", "", nullptr, 0, 0, "0",
     "chkEditorAutoCloseBracket", false, "bracket closing"},
    {"Auto Correct", K::Switch, "chkEditorAutoCorrectCorrectOnMouseDown", "", nullptr, 0, 0, "1",
     nullptr, false, "auto-correction"},
    {"Debug", K::Switch, "chkDebugOpenInExBrowser", "Open output in internal and external browser",
     nullptr, 0, 0, "0", nullptr, false, kCarriedOnly},
    {"Debug", K::Choice, "rbCode", "Text", nullptr, 0, 0, nullptr, nullptr, false, kCarriedOnly},
    {"Debug", K::Choice, "rbHTML", "HTML", nullptr, 0, 0, nullptr, nullptr, false, kCarriedOnly},
};
} // namespace

namespace PreferenceTable {

// Copies kRows into a list on the first call and returns that same list from then on. The
// reference and the addresses of the rows stay good until the statics are destroyed at program
// exit, which Find() relies on. The rows keep the order of kRows, and with it the order in which
// callers report names and pages.
const QList<TPreferenceRow> &Rows()
{
    // The size comes from the array itself, so a new row needs no count to be updated. Being
    // static, the list is built once, and the language makes other threads wait if they arrive
    // during that first call. It has to stay const: adding or removing a row could move the others
    // and leave the pointers in Find() dangling.
    static const QList<TPreferenceRow> rows(std::begin(kRows), std::end(kRows));
    return rows;
}

// Looks a row up by its exact, case-sensitive control name and gives null for an unknown one;
// Value(), SetValue() and Enabled() in TPreferencesModel test for that. The pointer leads into the
// list from Rows(), so the caller may keep it but must not delete it.
const TPreferenceRow *Find(const QString &name)
{
    // Filling the map inside a lambda lets it be const and still be built in its initialiser, on
    // the first call alone. Later lookups cost one hash access in place of a walk over the whole
    // table.
    static const QHash<QString, const TPreferenceRow *> byName = [] {
        QHash<QString, const TPreferenceRow *> map;
        // The loop variable has to be a reference: of a copy, &row would be the address of a local
        // that is gone after the step. Names must be unique in kRows, because inserting a name
        // again replaces the earlier entry, and the earlier row could then no longer be found by
        // name.
        for (const TPreferenceRow &row : Rows())
            map.insert(QLatin1String(row.name), &row);
        return map;
    }();
    // The second argument is what an unknown name yields. Unlike operator[] on a hash that is not
    // const, value() adds no entry for a name it does not find.
    return byName.value(name, nullptr);
}

// Finds a row's place in the settings store by building the key from the control name, an
// underscore and a property that depends on the kind. The Number row intMaxFiles gives
// intMaxFiles_Position, and the Text row edt_fileext_php gives edt_fileext_php_Text. A negative
// result stands for a row without a store key: Load() skips it, SetValue() refuses it and
// ResetValue() gives nothing for it. No result is cached here, so each call builds and looks up
// the name anew.
int StoreIndex(const TPreferenceRow &row)
{
    // Converted once up front, because both the lambda and the bare-name lookup of a Switch need
    // it.
    const QString name = QLatin1String(row.name);
    // Used by the cases below, so the form of a key, with its underscore, is written in one place.
    // The lambda holds name by reference, which works because it is not used after this function
    // returns.
    auto key = [&](const char *property) {
        return TSettingsStore::indexOf(name + QLatin1Char('_') + QLatin1String(property));
    };
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when TPreferenceKind grows. ResetValue() has the matching switch, and the two have to
    // agree: the value built there is converted by StoreValue() to the type the store keeps at the
    // index found here.
    switch (row.kind) {
    case K::Switch: {
        // A switch of our own keeps its store key's name.
        const int checked = key("Checked");
        // The bare name is tried after name_Checked has failed, so if the store had both keys, the
        // one with the property would win. If neither exists, the negative result of the second
        // lookup goes on to the caller.
        return checked >= 0 ? checked : TSettingsStore::indexOf(name);
    }
    // An option has no bare-name fallback, unlike a Switch. The index found here is also what
    // SetValue() passes to TSettingsStore::groupOf() to learn which other options have to go off
    // when this one goes on.
    case K::Choice:
        return key("Checked");
    // These four kinds share one property, so changing a row between Text, Path and Folder leaves
    // its store key as it is. ListText belongs here and not with List, because it saves the entry
    // itself: cbPanelAnimation uses cbPanelAnimation_Text.
    case K::Text:
    case K::Path:
    case K::Folder:
    case K::ListText:
        return key("Text");
    // Both kinds use the Position property, as in up_xdebug_listenport_Position. The row's minimum
    // and maximum play no part in finding the key.
    case K::Number:
    case K::CodePage:
        return key("Position");
    // What is kept under this key is a position in Items(), not the text of the entry, so the
    // order of row.items is part of the saved format. With "PHP 4|PHP 5" a saved 1 means PHP 5.
    // Turning a List row into a ListText row would move it to another key and another type.
    case K::List:
        return key("ItemIndex");
    case K::Colour: {
        // Colour buttons keep SelectedColor, swatch panels their Color.
        const int button = key("SelectedColor");
        // For colEditorGutter this asks for colEditorGutter_SelectedColor first and then for
        // colEditorGutter_Color. The kind does not tell the two controls apart, so the key names
        // present in the store decide. With neither key the result stays negative.
        return button >= 0 ? button : key("Color");
    }
    // A font is one value under one key, such as FontDialog1_Font, and not a key each for family,
    // size and style. StoreValue() handles it as a TSettingsFont.
    case K::Font:
        return key("Font");
    }
    // Reached when the kind matches none of the cases. With -1 such a row is treated like one
    // whose key is missing, so the index tests of the callers cover it as well.
    return -1;
}

// Splits the entries at each "|" and keeps their order, so an index into the result is the number
// that a List row stores. Blanks are not trimmed and empty parts are kept, so a stray "|" would
// add an entry and shift those after it. An entry cannot contain "|" itself.
QStringList Items(const TPreferenceRow &row)
{
    // Rows without entries hold null. Without this test they would give a list with one empty
    // entry, since splitting an empty string yields one empty part.
    if (!row.items)
        return {};
    return QString::fromUtf8(row.items).split(QLatin1Char('|'));
}

// Gives the value a row takes on "Default...", in a type that suits its kind. An invalid result
// means that the row keeps what it has, and ResetToDefaults() skips it on that sign. A valid
// result implies that StoreIndex() was not negative, so the caller can use the index without a
// test of its own. The value still goes through StoreValue() there, so its type has to be
// convertible but need not match the store's exactly.
QVariant ResetValue(const TPreferenceRow &row)
{
    const int index = StoreIndex(row);
    // Null means that the table sets no default: edtFtpBackup, edtGitPath and chk_autocomplete,
    // for example, keep the user's setting. Testing the index here as well means that the
    // defaultValue() calls below get an index that the store itself returned. Both tests stand
    // before the text is read, so the code below can count on a reset string.
    if (!row.reset || index < 0)
        return {};
    // Two pointers are compared here, not their characters. The test has to come before the
    // conversion by kind: otherwise the marker's own text would be put into a Text row such as
    // edt_fileext_php, and for a Colour row such as colEditorActiveLineColor toUInt() would fail
    // and give 0.
    if (row.reset == kFirstRun)
        return TSettingsStore::defaultValue(index);
    // From here on the reset is text written in the table, and the kind of the row decides how it
    // is read.
    const QString text = QString::fromUtf8(row.reset);
    switch (row.kind) {
    // Exactly the text "1" means on; anything else, even "true", means off. ResetToDefaults() puts
    // these values into its copy without clearing the rest of the group as SetValue() does. The
    // table itself therefore has to give "1" to no more than one option of a group, as it does
    // with "1" for rb_tab_top and "0" for rb_tab_bottom.
    case K::Switch:
    case K::Choice:
        return text == QLatin1String("1");
    // toInt() gives 0 for text that is not a number, and nothing here holds the result to the
    // row's minimum and maximum. The reset of a Number row has to lie in its range by itself: 9000
    // for up_xdebug_listenport is within 1 to 65535, and 15 for intMaxFiles is within 0 to 100.
    case K::Number:
    case K::CodePage:
        return text.toInt();
    // The table names the entry, and its position is what gets stored: "Normal" is 2 for
    // cbSelectionMode but 3 for cb_codemanager_completion_priority. The match is exact, case
    // included, and of an entry that stands twice the first position is taken. A text that is not
    // in the list gives -1, which is still a valid QVariant and would be taken as the new value,
    // so whoever renames an entry has to change the reset text with it.
    case K::List:
        return int(Items(row).indexOf(text));
    // Reset colours are written as decimal numbers, such as 16777215. toUInt() reads base 10 here,
    // so a text beginning with "0x" or "#" would fail and give 0. The unsigned type fits the
    // quint32 that StoreValue() makes of a colour.
    case K::Colour:
        return text.toUInt();
    // Handed over unchanged, with case and blanks as in the table. For ListText this also means
    // that nothing checks whether the text is one of Items().
    case K::Text:
    case K::Path:
    case K::Folder:
    case K::ListText:
        return text;
    // No table text is parsed into a font, so a reset that is not null takes the store's default.
    // The two Font rows in the table use kFirstRun and have returned further up; this case serves
    // a Font row that is given some other text.
    case K::Font:
        return TSettingsStore::defaultValue(index);
    }
    // A kind without a case ends up with an invalid value, so ResetToDefaults() passes over the
    // row instead of storing something of the wrong type.
    return {};
}

// Collects the distinct page names in the order in which they first appear in kRows: General,
// Startup, File Extensions and so on. Moving the first row of a page can therefore move the page.
// The shown column is not looked at, so a page with nothing but hidden rows would be listed too.
// The list is built anew on each call, and the caller owns its copy.
QStringList Pages()
{
    QStringList pages;
    // The rows of a page need not stand together. The hidden rows at the end of the table return
    // to General, UserPath, Editor, Brackets, Auto Correct and Debug, and the test in this loop
    // keeps those pages from being listed twice. Names are compared exactly, so a difference in
    // case or an extra blank in a row's page would make a second page.
    for (const TPreferenceRow &row : Rows())
        if (!pages.contains(QLatin1String(row.page)))
            pages << QLatin1String(row.page);
    return pages;
}

} // namespace PreferenceTable
