#pragma once

#include "base/idocumentfile.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <functional>

class QTimer;
class QWidget;

// A busy window for file work that is still running a quarter of a second
// after it started; quick loads and saves never show one. It closes when the
// work reports its end.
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
    QProgressDialog *Dialog() const { return m_dialog; }

private:
    TDelayedProgress(QWidget *parent, const QString &text, std::function<void()> cancel);
    void finish();

    QWidget *m_parent;
    QString m_text;
    std::function<void()> m_cancel;
    QTimer *m_timer;
    QPointer<QProgressDialog> m_dialog;
};
