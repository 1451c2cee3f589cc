#pragma once

#include <QString>

#include <sys/resource.h>

#include <functional>

namespace testsupport {

// Runs work in a child process, after prepare (a file-size limit, another user);
// answers the text work returned, or "(died)" when the child did not end normally.
QString inChild(const std::function<void()> &prepare, const std::function<QString()> &work);

// Files may not grow past limit bytes; the signal that would kill at the limit is
// ignored, so the write itself fails as it does on a full disk.
std::function<void()> fileSizeLimit(rlim_t limit);

} // namespace testsupport
