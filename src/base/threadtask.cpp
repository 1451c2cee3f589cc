/*
 * Defines the task's constructor and virtual destructor out of line.
 */
#include "base/threadtask.h"

TThreadTask::TThreadTask(bool FreeWhenDone)
    : m_freeWhenDone(FreeWhenDone)
{
}

TThreadTask::~TThreadTask() = default;
