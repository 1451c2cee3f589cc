#pragma once

// The message texts in the base language, in form order: X(label name, caption).
// Code reads them through TfrmConstants so that a loaded translation applies.
// clang-format off
#define VELMORA_MESSAGE_TEXTS(X) \
    X(lblStatusModified, "Modified") \
    X(lblCheckAge1, "The file") \
    X(lblCheckAge2, \
        "has been modified by another program, do you want to reload this " \
        "file? - You might lose your own changes... continue?") \
    X(lblNoBrowser, \
        "The selected browser could not found. In order to show the output " \
        "from the debugger you must specify a browser in the preferences. ") \
    X(lblFilterExtentionAll, "All Files (*.*)") \
    X(lblFilterExtentionAllFormat, "All Formats") \
    X(lblFileDoNotExits, "does not exist!") \
    X(lblCheckNewVersion1, "This version of Velmora 8, version") \
    X(lblCheckNewVersion2, "is the current version!") \
    X(lblDeleteItem, "Are you sure you wish to delete this item?") \
    X(lblDeleteApplication, "Are you sure you wish to remove selected application?") \
    X(lblDeleteFTP, "Are you sure you wish to delete selected ftp connection?") \
    X(lblDeleteItems, "Are you sure you wish to delete selected item(s)?") \
    X(lblRenameFileCaption, "Rename File") \
    X(lblRenameFile, "Enter a new filename and a file extension:") \
    X(lblRenameError, "The file could not be renamed. File not saved!") \
    X(lblRenameAlreadyExists, "Cannot proceed renaming file since target file already exists!") \
    X(lblRevertFile, "Do you wish to revert file") \
    X(lblAppTrans1, "The transparent mode will be turned OFF on next restart.") \
    X(lblAppTrans2, "Transparent mode: OFF") \
    X(lblCodeLibNotInstalled, "The code library was not initiated!") \
    X(lblNoHelpFound, "Sorry, no help file was found...") \
    X(lblHelpPHP1, "Lookup function") \
    X(lblHelpPHP2, "in the PHP manual") \
    X(lblPHPInterpreterNotFound, \
        "The PHP interpreter could not be found. Please configure your " \
        "preferences in order to continue.") \
    X(lblLocalHostNotFound, \
        "The path to the localhost could not be found. Please configure your " \
        "preferences in order to embed the localhost.") \
    X(lblFileNotSavedLocalhost, \
        "The file must be saved in order to preview it in the embedded " \
        "localhost.") \
    X(lblFileNotSavedTidy, "The file must be saved in order to tidy it.") \
    X(lblFileNotSavedSVN, "The file must be saved in order to use the SVN features.") \
    X(lblSearchNotFoundCodeLib, "The search string could not be found in the code library!") \
    X(lblDefaultFilename, "Untitled") \
    X(lblLineNumber, "Enter line number") \
    X(lblGoToLine, "Go To Line") \
    X(lblFileIsModified1, "The file contains changes that have not been saved.") \
    X(lblFileIsModified2, "Do you want to save the changes?") \
    X(lblCodeSnippet, "Code Snippets") \
    X(lblSnippet, "Snippet") \
    X(lblPHPManual, "PHP Manual") \
    X(lblSelectedText, "selected text") \
    X(lblFileSaveError1, "The file") \
    X(lblFileSaveError2, "could not be saved.") \
    X(lblFileSaveError3, "Most likely, it is because the file is marked as read-only.") \
    X(lblFileSaveError4, "is already in use.") \
    X(lblFileReadOnly, "The target file is marked as read-only.") \
    X(lblFileSaveError5, "was not found in the htdocs folder.") \
    X(lblFileMustBeInLocalhost, \
        "The file must be placed in your localhost htdocs folder in order to " \
        "use the localhost preview.") \
    X(lblInlineTodo, "Inline Todo Item") \
    X(lblInlineBug, "Inline Bug Item") \
    X(lblSnippetNew, "Create a new snippet") \
    X(lblSnippetUntitled, "Untitled") \
    X(lblIntelligentHighlighting, "Intelligent Highlighting") \
    X(lblPHPError, "Error") \
    X(lblPHPErrorLine, "Line") \
    X(lblSaveToFTPError, "Saving failed! Cannot connect to remote host") \
    X(lblNoProject, "No project loaded") \
    X(lblTemplateHeader, "Template :: Edit template") \
    X(lblTemplateUntitled, "Untitled") \
    X(lblTemplateHeaderNew, "Template :: Create a new template") \
    X(lblSnippetHeader, "Snippet :: Edit Snippet") \
    X(lblSnippetHeaderNew, "Snippet :: Create a new snippet") \
    X(lblFileSnapshotCaption, "File Browser - Snapshot") \
    X(lblFileSnapshotMsg, "Enter a name for the new snapshot") \
    X(lblClearMRU, "Clear recent Files?") \
    X(lblFtpClient, "FTP client...") \
    X(lblTextDiff, "Text file differencing and merging tool...") \
    X(lblTidy, "HTML Tidy (tidy.exe) could not be found!") \
    X(lblLayoutDelete, "You are about to delete the layout") \
    X(lblLayoutContinue, "continue?") \
    X(lblProjectDoNotExits, "The project directory does not exist!") \
    X(lblProject, "Project") \
    X(lblLayoutCaption, "Save Layout") \
    X(lblLayoutMsg, "Save current desktop layout as:") \
    X(lblLine, "Ln") \
    X(lblCol, "Col") \
    X(lblTortoiseNotFound, "TortoiseSVN not found!") \
    X(lblFtpNewFile1, "Create remote file") \
    X(lblFtpNewFile2, "Input file name:") \
    X(lblFtpUpload, "Upload current file") \
    X(lblFtpUploadSelectDir, "Select Folder") \
    X(lblShowFiles, "Files") \
    X(lblShowProjectFiles, "Project Files") \
    X(lblDebugStart, "In order to start debugging the file") \
    X(lblDebugStart2, "it must be saved local on your computer.") \
    X(lblDebugStart3, "The file") \
    X(lblDebugStart4, \
        "has been modified, do you want to save the changes and continue the " \
        "debugging?") \
    X(lblDebugStart5, "must be saved, do you want to save the file now?") \
    X(lblAddWatchCaption, "Add watch") \
    X(lblAddWatchMsg, "Property:") \
    X(lblXdebug1, "Xdebug fatal error:") \
    X(lblXdebug2, "Xdebug server started") \
    X(lblXdebug3, "Xdebug server stopped") \
    X(lblXdebug4, "Script break in file") \
    X(lblXdebug5, "at") \
    X(lblXdebug6, "line") \
    X(lblWinCacheGrindNotFound, "WinCacheGrind not found!") \
    X(lblWinCacheGrindNotFound2, \
        "Profilers are cachegrind files and have to be opened by the " \
        "thirdparty viewer WinCacheGrind.") \
    X(lblXdebugSession, "Session") \
    X(lblXdebugSession2, "finished") \
    X(lblXdebugRun, "Run") \
    X(lblXdebugContinue, "Continue") \
    X(lblXdebugNoActiveSession, "(No active session found)") \
    X(lblXdebugSession3, "started:") \
    X(lblTodoDeleteItem, "Are you sure you want to delete the selected item?") \
    X(lblTodoWrongInput, "This value is not accepted") \
    X(lblNotStarted, "Not started") \
    X(lblSearchFinish, "Finished searching the document.") \
    X(lblSearchAgain, "Would you like to start over again?") \
    X(lblFileCannotOpen, "cannot be opened!") \
    X(lblDeleteBugHint, "Delete Bug") \
    X(lblDeleteTodoHint, "Delete Todo") \
    X(lblSearchClearMarksDoc, "Clear all the search marks in the file?") \
    X(lblSearchClearMarksDocAll, "Clear all the search marks in all opened files?") \
    X(lblLayoutManagerNotFound, "The Layout Manager could not found!") \
    X(lblCreateNewFileCaption, "Create new file") \
    X(lblCreateNewFileMsg, "Filename") \
    X(lblFileAlreadyExists, "File already exists!") \
    X(lblCreateFolder, "Create a new folder") \
    X(lblCreateFolderError, "Unable to create a new folder") \
    X(lblCreateFolderName, "Folder name:") \
    X(lblTextDiffNotFound, "No text file differencing and merging tool found!") \
    X(lblConfigPreferences, "Please configure your preferences.") \
    X(lblSearchReplace, "You are about to replace") \
    X(lblSearchReplaceWith, "with") \
    X(lblSearchReplaceContinue, "Continue?") \
    X(lblCodeExplorerDependencies, "Dependencies") \
    X(lblCodeExplorerFunctions, "Functions") \
    X(lblCodeExplorerVariables, "Variables") \
    X(lblCodeExplorerClasses, "Classes") \
    X(lblCodeExplorerClassConstructor, "Class constructor") \
    X(lblCodeExplorerClassDestructor, "Class destructor") \
    X(lblCodeExplorerExtends, "Extends") \
    X(lblCodeExplorerImplements, "Implements") \
    X(lblCodeExplorerInterfaces, "Interfaces") \
    X(lblCodeExplorerConsts, "Consts") \
    X(lblCodeExplorerDynamic, "dynamic") \
    X(lblCodeExplorerFunction, "Function") \
    X(lblCodeExplorerClass, "Class") \
    X(lblCodeExplorerDeclared, "Declared in") \
    X(lblCodeExplorerAt, "at") \
    X(lblCodeExplorerFunctionDescription, "Description") \
    X(lblCodeCompletionSmartyTag, "smarty tag") \
    X(lblCodeCompletionSmartyVar, "smarty var") \
    X(lblCodeCompletionSmartyFunction, "smarty function") \
    X(lblCodeCompletionVariable, "var") \
    X(lblCodeCompletionConst, "const") \
    X(lblCodeCompletionFunction, "function") \
    X(lblCodeCompletionInterface, "interface") \
    X(lblCodeCompletionExtends, "extends") \
    X(lblCodeCompletionAbstract, "abstract") \
    X(lblCodeCompletionFinal, "final") \
    X(lblCodeCompletionClass, "class") \
    X(lblCodeCompletionImplements, "implements") \
    X(lblCodeCompletionKeyword, "keyword") \
    X(lblCodeCompletionPhpDocumentor, "phpDocumentor") \
    X(lblSearchNoMatch, "No matches were found for") \
    X(lblClearSearchHistory, "Clear the search history?") \
    X(lblCodeCompletionAttributes, "Attributes") \
    X(lblCodeCompletionNone, "none") \
    X(lblCodeCompletionMethodOf, "Method of") \
    X(lblCodeCompletionFieldOf, "Field of") \
    X(lblCodeExplorerFunctionSearchResultIn, "Search results in") \
    X(lblGitNotFound, "Git not found!") \
    X(lblFileNotSavedGit, "File must be saved before using Git.")

// clang-format on
