/*
 * Shows trouble with settings files to the user and ties the settings object to the main window.
 * BindSettingsToWindow installs a TSettingsProblemReporter and a set of callbacks, which the
 * settings object holds from then on. Damaged files go to the log and to one status bar button
 * that opens the details; write failures go straight to a message box. The callbacks capture the
 * window and the settings by plain pointer, so neither may be destroyed while a callback can still
 * be called.
 */
#include "app/ui/settingsproblemreporter.h"

#include "app/applogging.h"
#include "app/windowfit.h"
#include "base/htmlcolors.h"
#include "platform/ui/messagebox.h"

#include <QColorDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

// The parent has two parts: it owns this object, and it is the window that boxes and the status
// bar button belong to.
TSettingsProblemReporter::TSettingsProblemReporter(QWidget *parent)
    : QObject(parent)
    , m_parent(parent)
{
}

QString TSettingsProblemReporter::DamagedText(const TDamagedFile &file)
{
    // An empty BackupPath means that no copy was made. Path "a.txt" with reason "bad line" then
    // reads "a.txt (left as it is and not written over): bad line". The three texts go in with one
    // arg() call, so a "%1" inside a path is not taken for a placeholder.
    const QString kept = file.BackupPath.isEmpty()
                             ? QStringLiteral("left as it is and not written over")
                             : QStringLiteral("kept as %1").arg(file.BackupPath);
    return QStringLiteral("%1 (%2): %3").arg(file.Path, kept, file.Reason);
}

void TSettingsProblemReporter::reportDamagedFiles(const QList<TDamagedFile> &files)
{
    QStringList lines;
    for (const TDamagedFile &f : files) {
        lines << DamagedText(f);
        qCWarning(lcApp) << "Damaged settings file:" << lines.last();
    }
    const QString details = QStringLiteral("These settings files could not be read. The "
                                           "defaults are used instead:\n\n") +
                            lines.join(QLatin1Char('\n'));
    // The start is not held up by a box: the status bar says it until the user looks.
    auto *window = qobject_cast<QMainWindow *>(m_parent);
    // With a parent that is not a main window there is no status bar to use, and the log lines
    // above are all that is left of the report.
    if (!window)
        return;
    QStatusBar *bar = window->statusBar();
    // The button is found again by its object name, so a further report changes the existing
    // button instead of adding a second one.
    auto *button = bar->findChild<QToolButton *>(QStringLiteral("btnDamagedSettings"));
    if (!button) {
        button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("btnDamagedSettings"));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(QIcon::fromTheme(QStringLiteral("dialog-warning"),
                                         bar->style()->standardIcon(QStyle::SP_MessageBoxWarning)));
        bar->addPermanentWidget(button);
    }
    button->setText(
        files.size() == 1
            ? QStringLiteral("%1 could not be read").arg(QFileInfo(files.first().Path).fileName())
            : QStringLiteral("%1 settings files could not be read").arg(files.size()));
    button->setToolTip(details);
    // Cuts the connection of an earlier report. Without this, one click would open a box for each
    // report made so far, the old ones with outdated details.
    button->disconnect(this);
    // The details are captured by value because the lambda runs long after this method has
    // returned. The button is removed with deleteLater, as it is still in the middle of sending
    // its own clicked signal.
    connect(button, &QToolButton::clicked, this, [window, button, details] {
        MessageBox::Warning(details, window);
        button->hide();
        button->deleteLater();
    });
    button->show();
}

void TSettingsProblemReporter::reportWriteFailures(const QStringList &failures)
{
    MessageBox::Warning(QStringLiteral("These settings files could not be written:\n\n") +
                            failures.join(QLatin1Char('\n')),
                        m_parent);
}

void BindSettingsToWindow(TSettingsPersistence &settings, QMainWindow *window)
{
    // The window owns the reporter and deletes it, so settings.Reporter must not be used once the
    // window is gone.
    settings.Reporter = new TSettingsProblemReporter(window);
    settings.OnRestorePlacement = [window](const TWindowPlacement &p) {
        QList<QRect> workAreas;
        // The primary screen's area goes first, and the loop below leaves that screen out so that
        // it is not listed twice.
        if (const QScreen *primary = QGuiApplication::primaryScreen())
            workAreas << primary->availableGeometry();
        for (const QScreen *screen : QGuiApplication::screens())
            if (screen != QGuiApplication::primaryScreen())
                workAreas << screen->availableGeometry();
        const TWindowFit fit = FitWindowPlacement(p, workAreas);
        // The geometry is set before the window is maximized, so that it remains the size the
        // window returns to when the user restores it.
        window->setGeometry(fit.Geometry);
        if (fit.Maximized)
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
    };
    settings.OnSavePlacement = [window] {
        // For a maximized window geometry() is the maximized size, so the normal geometry is what
        // gets saved; the current one only stands in while there is no valid normal one.
        const QRect r =
            window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
        TWindowPlacement p;
        p.Left = r.left();
        p.Top = r.top();
        p.Width = r.width();
        p.Height = r.height();
        // Maximized is tested first: a window that is minimized from the maximized state carries
        // both flags and is saved as 3.
        p.ShowCmd = window->isMaximized() ? 3 : window->isMinimized() ? 2 : 1;
        return p;
    };
    // The colour dialog's 16 custom colours live in "colors.txt".
    TSettingsPersistence *persistence = &settings;
    // Empty slots are passed over, so the dialog keeps its own colour there. The index is checked
    // against the dialog's count too, as the two sizes need not agree.
    settings.OnStateRestored = [persistence] {
        for (int i = 0; i < int(persistence->State.Colors.size()); ++i)
            if (const auto &c = persistence->State.Colors[size_t(i)];
                c && i < QColorDialog::customCount())
                QColorDialog::setCustomColor(i, QColor::fromRgb(PlatformColorToRgb(*c)));
    };
    // White is ambiguous: it is stored only in a slot that already holds a colour. An empty slot
    // that shows white stays empty, while a slot that held red and was changed to white is saved
    // as white.
    settings.OnStateSaving = [persistence] {
        for (int i = 0;
             i < int(persistence->State.Colors.size()) && i < QColorDialog::customCount(); ++i) {
            const QColor c = QColorDialog::customColor(i);
            // Unused slots stay white, as the dialog leaves them; they are not stored.
            if (c.isValid() && (persistence->State.Colors[size_t(i)] || c != Qt::white))
                persistence->State.Colors[size_t(i)] = RgbToPlatformColor(c.rgb() & 0xFFFFFF);
        }
    };
    // Any result other than Yes counts as a refusal. NoButton leaves it to Qt which button is the
    // default.
    settings.OnConfirm = [window](const QString &question) {
        return MessageBox::Show(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::NoButton, window) == QMessageBox::Yes;
    };
    settings.OnWarn = [window](const QString &message) { MessageBox::Warning(message, window); };
}
