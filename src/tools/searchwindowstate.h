#pragma once

// Which controls of the find and replace window are enabled, from the
// checked scope and method and what can be searched now.
struct TSearchWindowState
{
    // In
    int scope = 0;  // the checked scope radio button, 0..5
    int method = 0; // the checked method radio button, 0..2
    bool documentsOpen = false;
    bool projectLoaded = false;
    bool textEmpty = true;
    bool folderExists = false; // the folder box names an existing folder
    bool requestRun = false;   // a request ran since the window was made

    // Out
    int effectiveScope = 0; // after the fall-backs for disabled scopes
    bool backward = false;
    bool wholeWords = false;
    bool markResults = false;
    bool findReplace = false; // "&Find" and "&Replace"
    bool findAllReplaceAll = false;
    bool findNextPrevious = false;
    bool folder = false; // folder box and "..."
    bool masks = false;  // masks box and "Include subdirectories"

    // Fills the outputs from the inputs.
    void Update();
};
