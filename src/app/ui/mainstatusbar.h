#pragma once

#include <QObject>

class QLabel;
class QMainWindow;

// The main window's status bar: the active document's folder, caret position,
// modified state and file format. Documents find the labels by object name
// ("InfoLabel", "PositionLabel", "ModifiedLabel", "EncodingFormat").
class TMainStatusBar : public QObject
{
    Q_OBJECT
public:
    explicit TMainStatusBar(QMainWindow *window);
    // No document is open any more.
    void Clear();

    QLabel *InfoLabel = nullptr;
    QLabel *PositionLabel = nullptr;
    QLabel *ModifiedLabel = nullptr;
    QLabel *EncodingFormat = nullptr;
};
