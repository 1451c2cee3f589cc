#pragma once

#include <QDialog>

#include <functional>

class IEditorPrintJob;
class QAction;
class QComboBox;
class QPrintPreviewWidget;
class QPrinter;

// "Print Preview": pages and zooms through a printout, switches between the whole
// document and the selection, changes the print settings and prints.
class TDlgPrintPreview : public QDialog
{
    Q_OBJECT
public:
    TDlgPrintPreview(IEditorPrintJob &job, QWidget *parent = nullptr);
    ~TDlgPrintPreview() override;

    // The printer setup before printing (a print dialog unless set); false cancels.
    static std::function<bool(QPrinter &printer)> AskPrinter;
    // A failed print is said here (a message box unless set).
    static std::function<void(const QString &text)> ShowError;
    // "Settings...": the preferences on their print page (none unless set).
    std::function<void()> ShowSettings;

    QPrintPreviewWidget *Preview() const { return m_preview; }
    QAction *Item(const char *name) const;
    bool SelectionOnly() const { return m_selectionOnly; }
    void SetRange(bool selectionOnly);
    // Zoom in percent; 0 while whole pages are shown.
    int Zoom() const;
    void SetZoom(int percent);
    // The zoom rule of a mouse click on the preview.
    void ZoomClick(bool leftButton);
    void PrintNow();
    void Settings();
    int PageCount() const;

    // Prints the job after the printer setup; false when cancelled or failed.
    static bool PrintWithSetup(IEditorPrintJob &job, bool selectionOnly, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IEditorPrintJob &m_job;
    QPrintPreviewWidget *m_preview;
    QComboBox *m_zoomBox;
    QPrinter *m_printer; // the job's, deleted with the window
    bool m_selectionOnly = false;
    int m_pages = 0;
};
