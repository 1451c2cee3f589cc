#pragma once

class QFileDialog;

// Qt's own file dialog sizes its Size, Type and Date columns for short texts
// ("128.88 GB", "mp3Folder"), so "534 bytes" or "PHP script" would be cut. They
// take the width of what they show; the name keeps the room the user gives it.
// A desktop's own dialog is left as it is.
namespace FileDialogColumns {
void ShowWhole(QFileDialog &dialog);
} // namespace FileDialogColumns
