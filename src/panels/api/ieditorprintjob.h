#pragma once

class QPrinter;

// A document's printout as the print command set it up: the print preview pages
// through it and prints it.
class IEditorPrintJob
{
public:
    virtual ~IEditorPrintJob() = default;
    // A printer the job prints with (the caller owns it): the preview and the
    // printer setup both work on one of these.
    virtual QPrinter *NewPrinter() = 0;
    // Prints the whole document or only the selected lines on a printer made by
    // NewPrinter; the number of pages, 0 when nothing was printed.
    virtual int Print(QPrinter &printer, bool selectionOnly) = 0;
    // Reads the print preferences again (after "Settings...").
    virtual void ApplyOptions() = 0;
    virtual bool HasSelection() const = 0;
    // Turns the dimming of inactive code off while the printout is made, and back on
    // (when the preferences ask for it) afterwards.
    virtual void SetDimming(bool on) = 0;
};
