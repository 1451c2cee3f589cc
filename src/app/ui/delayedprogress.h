#pragma once

#include "base/idocumentfile.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <functional>

class QTimer;
class QWidget;
class TProgressBoard;

// A busy window for file work that is still running a quarter of a second
// after it started; quick loads and saves never show one. It closes when the
// work reports its end. Work running side by side in one window (the files a
// start reopens) shares one busy window that counts them, never a stack.
class TDelayedProgress : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDelayMs = 250;

    // Wraps done: the window is due after the delay and goes when the wrapped
    // handler runs (or with parent, when the work never reports back).
    static IDocumentFile::Handler Around(QWidget *parent, const QString &text,
                                         IDocumentFile::Handler done);
    // The same for work on file: when the file's work can be cut short (a server can
    // stall), the window has a Cancel that does it.
    static IDocumentFile::Handler Around(QWidget *parent, const QString &text,
                                         const TDocumentFilePtr &file, IDocumentFile::Handler done);

    // The window while it is shown (tests look at it).
    QProgressDialog *Dialog() const;

    QString Text() const { return m_text; }
    bool CanCancel() const { return bool(m_cancel); }
    void Cancel()
    {
        if (m_cancel)
            m_cancel();
    }

private:
    TDelayedProgress(QWidget *parent, const QString &text, std::function<void()> cancel);
    ~TDelayedProgress() override;
    void finish();

    QPointer<TProgressBoard> m_board;
    QString m_text;
    std::function<void()> m_cancel;
    QTimer *m_timer;
    bool m_due = false;
};
