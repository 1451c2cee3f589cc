#pragma once

#include <QTextEdit>

// A read-only field for a text the user must be able to read whole however long it is (an
// address with a deep path or a long host): it wraps at word boundaries, else anywhere, and
// asks for the height its text takes at the width it gets, so its window need be no wider
// than the screen and no part of the text is cut. The text can be selected and copied, as
// it stands: nothing is inserted to break it.
class TWrappedTextField : public QTextEdit
{
    Q_OBJECT
public:
    explicit TWrappedTextField(QWidget *parent = nullptr);

    void SetText(const QString &text);
    QString Text() const { return toPlainText(); }
    // Drawn as a label of its window (a message's text): no frame, no margin, the window's
    // background and text colour, whatever the palette.
    void SetLabelLook();
    void SetLineLength(int characters);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // At most about as many characters wide as SetLineLength says (sixty unless set);
    // narrower for a shorter text.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void takeWindowTextColour();
    // The width of the text on one line, at most about that many characters wide.
    int widthUpTo(int characters) const;

    bool m_labelLook = false;
    int m_lineLength = 60;
};
