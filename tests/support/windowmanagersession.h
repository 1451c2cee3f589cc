#pragma once

// A window test that needs a real screen of a given size with a window manager on
// it (frames, work area, placement as a user has them) runs itself again as a child
// under xvfb-run with openbox managing the screen. Header-only: window tests include
// it.
//
//     TEST(Suite, Name)
//     {
//         if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
//             return; // the child ran the test; its result is this one's
//         ... the test, on that screen ...
//     }

#include "ownsession.h"

#include <QSize>

namespace testsupport {

// scale: the desktop's scale factor (QT_SCALE_FACTOR), which shrinks the screen the
// program sees to screen / scale.
inline bool InWindowManagerSession(const QSize &screen, double scale = 1)
{
    if (InOwnSession())
        return WaitForOpenbox();
    RunCurrentTestAgainUnderOpenbox(screen, scale);
    return false;
}

} // namespace testsupport
