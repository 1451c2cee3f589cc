#pragma once

#include <QColor>

class EditorControl;

// What subsystem 1 uses of HTML and CSS authoring. The authoring subsystem
// implements it and registers it in Services().
class IAuthoringServices
{
public:
    virtual ~IAuthoringServices() = default;
    // The colour dialog seeded with colour; true and the choice on OK.
    virtual bool ExecuteColorDialog(QColor &colour) = 0;
    // The date and time insertion dialog.
    virtual void ShowDateTimeDialog(EditorControl *editor) = 0;
    // The comment and inline todo/bug commands of the document's context menu.
    enum class TCommentCommand { PhpLine, PhpBlock, PhpLine2, TodoPhp, TodoHtml, BugPhp, BugHtml };
    virtual void RunCommentCommand(TCommentCommand command) = 0;
};
