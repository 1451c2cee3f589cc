#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

// The wait window of a project load: runs the scan on a worker thread while
// the main thread stays in this modal window, which closes when the worker
// ends. "Cancel" only sets flags (the scan's stop request and ours); the scan
// tests its own between entries.
class TProjectLoadDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TProjectLoadDialog(QWidget *parent = nullptr);

    // Runs scan on a worker thread behind the window; false when the user
    // cancelled. stop is called on the main thread when "Cancel" is pressed.
    static bool Run(QWidget *parent, std::function<void()> scan, std::function<void()> stop);

    QPushButton *btnCancel = nullptr;

protected:
    void reject() override; // Escape and the close button cancel too
};
