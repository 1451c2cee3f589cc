#pragma once

class IMainWindowHost;
class TEditorCodeManager;

// Brings the background checks to the window: the current document's text goes to the
// checker, the first PHP error to the document's gutter and status bar, the web errors
// to the "Syntax Check" window and the comments to the "File Todo" and "File Bug"
// windows. The windows are made when first shown, with the findings of the last check.
class TSyntaxCheckWiring
{
public:
    static void Register(IMainWindowHost &host, TEditorCodeManager &manager);
};
