#pragma once

#include <QObject>

#include <functional>

class TMainForm;
class QPrinter;

// "&Print..." (Ctrl+P) of the File menu and the File toolbar's "Print": the active
// document's printout, through the print preview unless "Skip Preview on Print".
class TPrintCommand : public QObject
{
    Q_OBJECT
public:
    explicit TPrintCommand(TMainForm *form);
    void actPrint();
    // "Printer Setup...": the printer, paper and orientation the next printouts use.
    void actPrinterSetup();
    // The printer setup when the preview is skipped (a print dialog unless set).
    static std::function<bool(QPrinter &printer)> AskPrinter;
    // The dialog of "Printer Setup..." (a print dialog unless set).
    static std::function<bool(QPrinter &printer)> AskPrinterSetup;

private:
    TMainForm *m_form;
};
