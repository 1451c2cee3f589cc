#pragma once

#include "authoring/api/iauthoringservices.h"

#include <functional>

class QWidget;

// The authoring services the main window reaches. The date dialog and the
// comment commands are set by the parts of this subsystem that own them; the
// colour dialog is this one's.
class TAuthoringServices : public IAuthoringServices
{
public:
    explicit TAuthoringServices(QWidget *window)
        : m_window(window)
    {
    }

    bool ExecuteColorDialog(QColor &colour) override;
    void ShowDateTimeDialog(EditorControl *editor) override;
    void RunCommentCommand(TCommentCommand command) override;

    std::function<void(EditorControl *)> DateTimeDialog;
    std::function<void(TCommentCommand)> CommentCommand;

private:
    QWidget *m_window;
};
