#pragma once

#include <QApplication>

class TSplash;

// The application object. It catches what an event handler raises, which Qt
// would otherwise let end the process: while only the splash window exists such
// an error is shown as "ERROR: " and its message; once the main window exists
// it is dropped, unless the program was started with the switch "debug", which
// shows every error.
class TVelmoraApplication : public QApplication
{
    Q_OBJECT
public:
    TVelmoraApplication(int &argc, char **argv);

    enum class ErrorMode { Splash, Silent, Report };
    void SetErrorMode(ErrorMode mode) { m_mode = mode; }
    ErrorMode GetErrorMode() const { return m_mode; }

    bool notify(QObject *receiver, QEvent *event) override;
    // Shows or drops one error as the mode says.
    void HandleError(const QString &message);

private:
    ErrorMode m_mode = ErrorMode::Report;
};
