#pragma once

#include <QColor>
#include <QObject>

class EditorControl;
class TMainChildForm;

// The colours of whole lines that carry marks: the line a jump marked, the
// debugger's breakpoints and execution point (white text on red or blue),
// bookmarks, the PHP error, search results and the two coloured marks. The
// editor moves marks with their lines; the colours are further marks laid on the
// same lines, kept in step whenever marks, text or the colour settings change.
class TLineColours : public QObject
{
    Q_OBJECT
public:
    static TLineColours *Install(TMainChildForm *form);
    static TLineColours *Of(const TMainChildForm *form);

    // The colours a line (0-based) is painted in; invalid where the line keeps the
    // editor's own colours.
    QColor Background(int line) const;
    QColor TextColour(int line) const;

    // Lays the colours again now (otherwise at the next turn of the event loop).
    void Refresh();

    // The marks whose lines are coloured, by gutter image.
    static constexpr int kMarkColourMark = 10;
    static constexpr int kPinkMark = 11;
    static constexpr int kSearchMark = 17;
    static constexpr int kResultMark = 20;

private:
    explicit TLineColours(TMainChildForm *form);
    EditorControl *editor() const;
    void defineColours();
    void queueRefresh();

    TMainChildForm *m_form;
    bool m_queued = false;
    bool m_applying = false;
    bool m_textColoured = false; // some line has a text colour of its own
    QColor m_back[32];           // by mark number: its line background, if any
};
