#include "app/ui/settingsproblemreporter.h"

#include "app/windowfit.h"
#include "base/htmlcolors.h"
#include "platform/ui/messagebox.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>

TSettingsProblemReporter::TSettingsProblemReporter(QWidget *parent)
    : QObject(parent)
    , m_parent(parent)
{
}

void TSettingsProblemReporter::reportDamagedFiles(const QList<TDamagedFile> &files)
{
    QString text = QStringLiteral("These settings files could not be read. Each was kept under "
                                  "a new name and the defaults are used instead:\n");
    for (const TDamagedFile &f : files)
        text += QStringLiteral("\n%1 (kept as %2): %3").arg(f.Path, f.BackupPath, f.Reason);
    MessageBox::Warning(text, m_parent);
}

void TSettingsProblemReporter::reportWriteFailures(const QStringList &failures)
{
    MessageBox::Warning(QStringLiteral("These settings files could not be written:\n\n") +
                            failures.join(QLatin1Char('\n')),
                        m_parent);
}

void BindSettingsToWindow(TSettingsPersistence &settings, QMainWindow *window)
{
    settings.Reporter = new TSettingsProblemReporter(window);
    settings.OnRestorePlacement = [window](const TWindowPlacement &p) {
        QList<QRect> workAreas;
        if (const QScreen *primary = QGuiApplication::primaryScreen())
            workAreas << primary->availableGeometry();
        for (const QScreen *screen : QGuiApplication::screens())
            if (screen != QGuiApplication::primaryScreen())
                workAreas << screen->availableGeometry();
        const TWindowFit fit = FitWindowPlacement(p, workAreas);
        window->setGeometry(fit.Geometry);
        if (fit.Maximized)
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
    };
    settings.OnSavePlacement = [window] {
        const QRect r =
            window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
        TWindowPlacement p;
        p.Left = r.left();
        p.Top = r.top();
        p.Width = r.width();
        p.Height = r.height();
        p.ShowCmd = window->isMaximized() ? 3 : window->isMinimized() ? 2 : 1;
        return p;
    };
    // The colour dialog's 16 custom colours live in "colors.txt".
    TSettingsPersistence *persistence = &settings;
    settings.OnStateRestored = [persistence] {
        for (int i = 0; i < int(persistence->State.Colors.size()); ++i)
            if (const auto &c = persistence->State.Colors[size_t(i)];
                c && i < QColorDialog::customCount())
                QColorDialog::setCustomColor(i, QColor::fromRgb(PlatformColorToRgb(*c)));
    };
    settings.OnStateSaving = [persistence] {
        for (int i = 0;
             i < int(persistence->State.Colors.size()) && i < QColorDialog::customCount(); ++i) {
            const QColor c = QColorDialog::customColor(i);
            // Unused slots stay white, as the dialog leaves them; they are not stored.
            if (c.isValid() && (persistence->State.Colors[size_t(i)] || c != Qt::white))
                persistence->State.Colors[size_t(i)] = RgbToPlatformColor(c.rgb() & 0xFFFFFF);
        }
    };
    settings.OnConfirm = [window](const QString &question) {
        return MessageBox::Show(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::NoButton, window) == QMessageBox::Yes;
    };
    settings.OnWarn = [window](const QString &message) { MessageBox::Warning(message, window); };
}
