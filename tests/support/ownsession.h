#pragma once

#include <QProcessEnvironment>
#include <QSize>
#include <QStringList>

namespace testsupport {

// Set in the environment of a test run again in a session made for it alone (an X server,
// a window manager, a session bus of its own); the test main then keeps those.
inline constexpr char kOwnSession[] = "VELMORA_TEST_OWN_SESSION";

inline bool InOwnSession()
{
    return qEnvironmentVariableIsSet(kOwnSession);
}

// Runs the current test again: launcher (a program and its arguments) runs this test
// program with a filter naming the current test. An argument "%display" becomes an X
// display number of its own (another test's server may take or drop a number meanwhile).
// The child's environment is env with kOwnSession, the X platform and a private runtime
// folder. The child's result is this test's.
void RunCurrentTestAgain(const QStringList &launcher,
                         QProcessEnvironment env = QProcessEnvironment::systemEnvironment());

// The shell command that starts openbox beside a test. Once openbox has taken the screen
// and framed what was on it, it marks the root window, which WaitForOpenbox reads: a
// window shown while openbox still starts may never be framed.
QString OpenboxCommand();

// In a session that OpenboxCommand started: waits until openbox manages the screen, and
// is a test failure when it never does.
bool WaitForOpenbox();

// Runs the current test again on an X screen of that size managed by openbox, with the
// window manager's configuration and themes as installed (the child's test main makes its
// own private folders again). scale is the desktop's scale factor (QT_SCALE_FACTOR), which
// shrinks the screen the program sees to screen / scale.
void RunCurrentTestAgainUnderOpenbox(const QSize &screen, double scale = 1);

// For a test that must hold on a laptop's screen and on a small one scaled twice: here it
// runs the current test again under openbox at 1366x768 and at 1920x1080 with scale 2
// (960x540 to the program) and gives false, the children's results being this test's; in
// each child it gives true once openbox manages the screen and it is one of those.
bool OnALaptopAndAScaledScreen();

} // namespace testsupport
