#pragma once

#include "weblang/api/iweblanguageservices.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class EditorControl;

// Marks every visible occurrence of one word in an editor: the selected text
// (mode 0), the selected whole word (mode 1) or a fixed word (modes 2 and 3,
// whole words only in mode 3). The marks are the editor's word-mark indicator of
// the mark mode; they follow the caret, the text and the scrolled view.
class TVmWebWordMarker : public QObject, public IWebWordMarker
{
    Q_OBJECT
public:
    // 0 automatic (filled; framed where it touches the selection), 1 frame,
    // 2 underline bar.
    enum PaintStyle { psAutomatic = 0, psFrame = 1, psUnderline = 2 };

    explicit TVmWebWordMarker(EditorControl *editor);
    ~TVmWebWordMarker() override;

    void SetMarkMode(int mode) override;
    void SetBGColor(unsigned rgb) override;
    void SetEnabled(bool enabled) override;
    void SetMarkWord(const QString &word) override;
    void CaretChanged() override;

    int MarkMode() const { return m_markMode; }
    bool Enabled() const { return m_enabled; }
    QString MarkWord() const { return m_markWord; }
    QColor BGColor() const { return m_bgColor; }
    void SetCaseSensitive(bool on);
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetPaintStyle(PaintStyle style);
    PaintStyle Style() const { return m_paintStyle; }

    // The word marked now (empty: nothing is marked).
    QString ChosenWord() const;
    // The indicators of the marks: filled and framed; -1 for a mode without marks.
    int FillIndicator() const;
    int FrameIndicator() const;

    // Marks the visible lines again when anything they depend on changed.
    void Refresh(bool force = false);

    // Word characters of the editor: "_" and "$" belong to words.
    static bool IsWordChar(QChar c);

private:
    void clearMarks();
    void applyStyle();
    void markLine(int line, const QString &word, long selStart, long selEnd);

    QPointer<EditorControl> m_editor;
    bool m_enabled = true;
    int m_markMode = 1;
    QString m_markWord;
    bool m_caseSensitive = false;
    QColor m_bgColor = Qt::yellow;
    PaintStyle m_paintStyle = psAutomatic;
    bool m_textChanged = true;
    bool m_marking = false;
    // What the marks on screen were made from.
    QString m_markedWord;
    int m_markedFirst = -1;
    int m_markedLast = -1;
    long m_markedSelStart = -1;
    long m_markedSelEnd = -1;
};
