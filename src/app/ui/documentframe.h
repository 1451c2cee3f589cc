#pragma once

#include <QWidget>

#include <functional>

// The window frame a document wears while the documents are tiled or cascaded:
// a title bar (its title, maximise and close buttons) above the document and a
// border around it, so each shows as a window of its own. It moves the
// document by its title bar. Hidden, the document is as it is when it fills the
// area under the tab bar.
class TDocumentFrame : public QWidget
{
    Q_OBJECT
public:
    // Made once per document, above the document's own toolbar.
    static TDocumentFrame *Of(QWidget *document);

    // Title bar and border shown or not.
    void SetFramed(bool framed);
    bool Framed() const { return m_framed; }
    // Drawn active (the document in front).
    void SetActive(bool active);

    // Asks for the document to be chosen, to fill the area, to close.
    std::function<void()> OnActivate;
    std::function<void()> OnMaximize;
    std::function<void()> OnClose;

    // Where a part of the title bar (maximise or close button, title) lies.
    QRect PartRect(int subControl) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    explicit TDocumentFrame(QWidget *document);
    int borderWidth() const;
    void initTitleBar(class QStyleOptionTitleBar *option) const;

    QWidget *m_document;
    bool m_framed = false;
    bool m_active = false;
    int m_pressed = 0; // the title-bar part under the pressed mouse
    QPoint m_dragFrom;
};
