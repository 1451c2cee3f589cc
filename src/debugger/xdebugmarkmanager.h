#pragma once

// The editor marks of breakpoints and of the execution line, kept by the window
// layer; the sessions only tell it when the marks must change.
class TXdebugMarkManager
{
public:
    virtual ~TXdebugMarkManager() = default;
    virtual void RemoveRunMark() = 0;
    virtual void UpdateMarkImages() = 0;
};
