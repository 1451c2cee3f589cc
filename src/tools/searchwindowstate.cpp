#include "tools/searchwindowstate.h"

void TSearchWindowState::Update()
{
    effectiveScope = scope;
    // A disabled document scope falls back to the project, a disabled project
    // scope to the folder.
    if ((effectiveScope >= 1 && effectiveScope <= 3) && !documentsOpen)
        effectiveScope = 4;
    if (effectiveScope == 4 && !projectLoaded)
        effectiveScope = 5;
    const bool canRun = !textEmpty && (effectiveScope != 5 || folderExists);
    const bool editorScope = effectiveScope <= 2;
    backward = effectiveScope == 0 || effectiveScope == 2;
    wholeWords = method == 0;
    markResults = effectiveScope <= 3;
    findReplace = canRun && editorScope;
    findAllReplaceAll = canRun;
    findNextPrevious = findReplace && requestRun;
    folder = effectiveScope == 5;
    masks = effectiveScope == 4 || effectiveScope == 5;
}
