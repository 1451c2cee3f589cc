/*
 * Passes colour requests to Tdlg_colors and date and comment requests to callbacks set from
 * outside; a request whose callback is unset does nothing.
 */
#include "authoring/ui/authoringservices.h"

#include "authoring/ui/dlgcolors.h"

bool TAuthoringServices::ExecuteColorDialog(QColor &colour)
{
    return Tdlg_colors::ExecuteColorDialog(m_window, colour);
}

void TAuthoringServices::ShowDateTimeDialog(EditorControl *editor)
{
    if (DateTimeDialog)
        DateTimeDialog(editor);
}

void TAuthoringServices::RunCommentCommand(TCommentCommand command)
{
    if (CommentCommand)
        CommentCommand(command);
}
