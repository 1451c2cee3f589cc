#pragma once

#include <QObject>
#include <QString>

class EditorControl;
class QLabel;
class QTimer;
class TMainChildForm;

// The transient marks of a document window: the PHP error of the live syntax check
// (gutter mark 13, the main window's "lblSyntaxError" label and a hint below the error
// line) and the line a jump marked.
class TErrorHint : public QObject
{
    Q_OBJECT
public:
    static TErrorHint *Install(TMainChildForm *form);
    static TErrorHint *Of(const TMainChildForm *form);

    static constexpr int kErrorMark = 13;
    static constexpr int kMarkedLineMark = 21;

    // Shows the first error at a 1-based line; 0 or less removes it.
    void ShowPhpError(int Line, const QString &Message);
    int ErrorLine() const { return m_errorLine; }
    // Colours a 1-based line until the caret or selection moves; -1 none.
    void SetMarkedLine(int Line);
    void ClearMarkedLine();
    int MarkedLine() const { return m_markedLine; }

    // The hint below the error line, its delay and its five-second life.
    QLabel *Hint() const { return m_hint; }
    QTimer *ShowTimer() const { return m_showTimer; }
    QTimer *HideTimer() const { return m_hideTimer; }
    // Shows the hint at once (a click on the error's gutter mark).
    void ShowHintNow() { showHint(); }
    // Puts the caret on the error's line, centred, and shows the hint (a click on the
    // status bar's error label).
    void GoToError();
    // The syntax check's delay in milliseconds for the preference's list entry.
    static int DelayOfEntry(int itemIndex);

private:
    explicit TErrorHint(TMainChildForm *form);
    EditorControl *editor() const;
    QLabel *statusLabel() const;
    void showHint();
    void hideHint();
    void caretMoved();

    TMainChildForm *m_form;
    QLabel *m_hint;
    QTimer *m_showTimer;
    QTimer *m_hideTimer;
    int m_errorHandle = -1;
    int m_errorLine = 0;
    int m_markedHandle = -1;
    int m_markedLine = -1;
    // The caret and anchor as the jump that marked the line left them.
    long m_markedCaret = -1;
    long m_markedAnchor = -1;
    QString m_message;
};
