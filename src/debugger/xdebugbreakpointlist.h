#pragma once

#include "debugger/xdebugbreakpoint.h"

#include <QDomElement>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

// The user's breakpoints in insertion order, plus one fixed exception breakpoint per
// PHP error class. Every change is reported through OnListChange.
class TXdebugBreakpointList
{
public:
    using ChangeCallback =
        std::function<void(TXdebugBreakpointList *, TXdebugBreakpoint *, TXdebugListEventType)>;
    using BreakExceptions = QList<TXdebugBreakException>;

    TXdebugBreakpointList();
    ~TXdebugBreakpointList();
    TXdebugBreakpointList(const TXdebugBreakpointList &) = delete;
    TXdebugBreakpointList &operator=(const TXdebugBreakpointList &) = delete;

    // Takes ownership; returns the index.
    int Add(TXdebugBreakpoint *breakpoint);
    void Delete(int index);
    void Clear();
    void ClearFile(const QString &file);
    // Removes the breakpoint at the file and line, or adds an enabled line breakpoint.
    void Toggle(const QString &file, int line);
    void RenameFile(const QString &oldFile, const QString &newFile);

    int Count() const { return int(m_items.size()); }
    TXdebugBreakpoint *Items(int index) const { return m_items.at(index).get(); }
    TXdebugBreakpoint *ExceptionBreakpoints(TXdebugBreakException kind) const;

    // Error classes sent to each new session, in enumeration order.
    BreakExceptions BreakOnExceptions() const { return m_breakOn; }
    void SetBreakOnExceptions(const BreakExceptions &value);
    int BreakpointImageIndex() const { return m_imageIndex[0]; }
    void SetBreakpointImageIndex(int value) { setImage(0, value); }
    int BreakpointDisabledImageIndex() const { return m_imageIndex[1]; }
    void SetBreakpointDisabledImageIndex(int value) { setImage(1, value); }
    int RunMarkImageIndex() const { return m_imageIndex[2]; }
    void SetRunMarkImageIndex(int value) { setImage(2, value); }

    // Reads and writes the "breakpoints" child of a project's "debug" element. A
    // failure while reading an item still adds that breakpoint, then throws.
    void LoadFromProject(const QDomElement &debug);
    void SaveToProject(QDomElement &debug) const;

    void Notify(TXdebugBreakpoint *breakpoint, TXdebugListEventType action);

    ChangeCallback OnListChange;
    std::function<void()> OnOptionsChange;

private:
    void BreakpointChanged(TXdebugBreakpoint *breakpoint);
    void setImage(int which, int value);

    std::vector<std::unique_ptr<TXdebugBreakpoint>> m_items;
    std::unique_ptr<TXdebugBreakpoint> m_exceptions[XdebugBreakExceptionCount];
    BreakExceptions m_breakOn;
    int m_imageIndex[3] = {0, 0, 0};
};
