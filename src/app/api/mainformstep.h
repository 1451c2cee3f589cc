#pragma once

// The moments of the main window's life at which the parts of the program do
// their work, in the order they come. Each part registers its handlers for its
// steps with TMainFormCore::AddStepHandler; handlers of one step run in the
// order they were added. Steps whose work is the main window's own are noted.
enum class TMainFormStep {
    // Creation
    CreateBegin,             // cipher callbacks, task-list window, function and class lists
    CreateParameters,        // (own) the command line into MemoOpenParameter
    CreateRemoteColumns,     // the FTP panel's remote columns
    CreateTemplateLanguages, // new-file template languages
    CreateDockServer,        // dock server set-up; (own) tParamReady starts after it
    CreateProjectFilter,     // project filter and profiler names
    CreateErrorHandler,      // (window) the application's error handler
    CreateFolders,           // (own) program and settings folders, caption, TempFiles
    CreateStartPage,         // (window) the start page fills the client area
    CreateTemplates,         // the 14 new-file templates are read
    CreateTrees,             // todo and bug trees, hand cursor, FormatProgressCount
    CreateToolbars,          // toolbar layout and shortcuts
    CreateProjects,          // projects file (upgrade, load or new)
    CreateBeautifier,        // beautifier profiles
    CreateSnippets,          // snippets and code templates
    CreateHtmlAttributes,    // "Data/html_attr.xml"
    CreateSearchSettings,    // "searchReplace.xml"
    CreateEnd,               // project list, sessions menu, FTP panel handlers
    // First showing
    RestoreSettings, // the settings file and the state files are read
    ShowDockLayout,  // default dock layout when no layout files exist
    ShowDockPanels,  // dock panels re-laid out
    ShowPanels,      // sessions menu, FTP panel, preferences, search history
    ShowCodeLibrary, // code library; (own) TimerOnUpstart starts after it
    // Start-up action, 250 ms after the first showing
    StartupAction,
    // Closing, once every close query agreed
    SaveSettings,         // the settings file is written (else at destruction)
    CloseProject,         // unload project, clear code library, stop debug sessions
    CloseLastOpenedFiles, // LastOpenedFiles from the tabs, in tab order
    CloseFileBrowser,     // the file browser's folder
    CloseResetRecent,     // recent list keeps the names that still exist
    CloseStateFiles,      // the state files are written
    CloseTempFiles,       // (own) DeleteTempFiles
    CloseToolbars,        // toolbar layout saved
    CloseDockLayout,      // dock layout saved, dock windows freed; failures ignored
    // Destruction
    DestroyTrees,      // snippets and templates saved
    DestroyShellViews, // file browser views switched off
    DestroyTools,      // command-line redirector of the tools stopped
    DestroyDocuments,  // projects, beautifier and search settings saved
    DestroyEnd,        // lists freed, cipher callbacks cleared
};
