#pragma once

#include <QObject>

class QLabel;
class QMainWindow;
class TStatusLabel;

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

    // The texts of the position and the modified state, counted from 1.
    static QString PositionText(qint64 line, qint64 column);
    static QString ModifiedText();

    QLabel *InfoLabel = nullptr;
    TStatusLabel *PositionLabel = nullptr;
    TStatusLabel *ModifiedLabel = nullptr;
    TStatusLabel *EncodingFormat = nullptr;
};
