// The commands' icons come from the desktop's icon theme by their freedesktop
// names, from Breeze where the desktop names no theme (its dark variant on a dark
// palette), and from the program's own drawings where no standard name fits;
// those drawings are pictures, never words.
#include "app/ui/commandicons.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "platform/ui/commandicon.h"

#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

void collect(QMenu *menu, QList<QAction *> &actions)
{
    for (QAction *action : menu->actions()) {
        if (action->menu())
            collect(action->menu(), actions);
        else if (!action->isSeparator())
            actions << action;
    }
}

// Drawn: some of its pixels are not transparent, at the toolbar's size and at
// twice that.
bool drawn(const QIcon &icon)
{
    for (int size : {16, 32}) {
        const QImage image = icon.pixmap(size, size).toImage();
        if (image.isNull() || image.width() < size)
            return false;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        // A thin outline is a picture too.
        if (opaque < size / 2)
            return false;
    }
    return true;
}

} // namespace

TEST(CommandIcons, MenusAndToolbarsTakeThemeIconsByStandardName)
{
    QTemporaryDir programDir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(programDir.path());
    testsupport::RegisterEveryPart(*form);
    form->Create({});
    form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
    form->show();

    // The tests' desktop names no icon theme: Breeze stands in.
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze"));

    QList<QAction *> actions;
    for (QAction *top : form->menuBar()->actions())
        if (top->menu())
            collect(top->menu(), actions);
    for (QToolBar *toolbar : form->findChildren<QToolBar *>())
        actions << toolbar->actions();
    QStringList faults;
    for (QAction *action : std::as_const(actions)) {
        const QString icon =
            QLatin1String(CommandIcons::IconName(action->objectName().toLatin1().constData()));
        if (icon.isEmpty())
            continue;
        const QString where = action->objectName() + QStringLiteral(" (") + icon + ')';
        if (!icon.startsWith(QLatin1String("velmora-")) && action->icon().name() != icon)
            faults << where + QStringLiteral(": not the theme's icon but \"") +
                          action->icon().name() + '"';
        else if (!drawn(action->icon()))
            faults << where + QStringLiteral(": nothing drawn");
    }
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
    // The standard menu commands have theirs.
    for (const char *name : {"MenuItemFileOpen", "MenuItemFileSave", "MenuItemEditUndo",
                             "MenuItemEditPaste", "MenuItemFileExit", "MenuItemHelpAbout"}) {
        auto *action = form->findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->icon().name().isEmpty()) << name;
    }

    // A dark palette takes Breeze's light icons.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    QApplication::setPalette(dark);
    CommandIcons::FollowPalette();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze-dark"));
    QApplication::setPalette(light);
    CommandIcons::FollowPalette();
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze"));

    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

TEST(CommandIcons, OwnDrawingsArePicturesNotWords)
{
    CommandIcon(QStringLiteral("velmora-split")); // the drawings are loaded
    int drawings = 0;
    for (QDirIterator it(QStringLiteral(":/velmora/icons")); it.hasNext();) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        EXPECT_FALSE(svg.contains("<text")) << "words in the picture";
        EXPECT_TRUE(drawn(QIcon(path)));
        ++drawings;
    }
    EXPECT_GE(drawings, 60);
}

// The icons are read when first drawn; drawn later, they are what they were: a name
// with no icon behind it stays a null icon (its button keeps its words), a drawing
// is crisp at twice the size and greyed when disabled.
TEST(CommandIcons, IconsReadWhenFirstDrawnKeepTheirSourcesLook)
{
    EXPECT_TRUE(CommandIcon(QStringLiteral("velmora-no-such-drawing")).isNull());
    EXPECT_TRUE(CommandIcon(QStringLiteral("no-such-standard-name")).isNull());
    EXPECT_TRUE(CommandIcon(QString()).isNull());

    const QIcon drawing = CommandIcon(QStringLiteral("velmora-split"));
    ASSERT_FALSE(drawing.isNull());
    EXPECT_TRUE(drawing.name().isEmpty());
    const QPixmap doubled = drawing.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(doubled.size(), QSize(32, 32));
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
    EXPECT_TRUE(drawn(drawing));
    // The same picture as the file gives, disabled or not.
    const QIcon file(QStringLiteral(":/velmora/icons/velmora-split.svg"));
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        SCOPED_TRACE(int(mode));
        EXPECT_EQ(drawing.pixmap(22, mode).toImage().convertToFormat(QImage::Format_ARGB32),
                  file.pixmap(22, mode).toImage().convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_NE(drawing.pixmap(22, QIcon::Disabled).toImage(),
              drawing.pixmap(22, QIcon::Normal).toImage());
    // Painted into a place, as the file paints.
    const auto painted = [](const QIcon &icon) {
        QImage canvas(40, 30, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        icon.paint(&painter, QRect(2, 3, 36, 24));
        return canvas;
    };
    EXPECT_EQ(painted(drawing), painted(file));
}

// The toolbars' icons are read and drawn on a worker thread while the window is
// built; what they paint is what the theme's own loader paints, greyed or not, at
// the toolbars' size on a plain and a doubled screen. Other sizes are read as before.
TEST(CommandIcons, DrawnAheadAsTheThemeDrawsThem)
{
    CommandIcons::FollowPalette();
    ASSERT_EQ(QIcon::themeName(), QStringLiteral("breeze"));
    const QSize size = CommandIcons::ToolbarIconSize();
    const auto image = [](const QIcon &icon, const QSize &at, qreal scale, QIcon::Mode mode) {
        return icon.pixmap(at, scale, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    for (qreal scale : {1.0, 2.0}) {
        PrefetchCommandIcons(CommandIcons::IconNames(), size, scale);
        ASSERT_TRUE(WaitForPrefetchedCommandIcons(testsupport::scaled(20000)));
        QStringList faults;
        for (const QString &name : CommandIcons::IconNames()) {
            const QIcon ours = CommandIcon(name);
            const QIcon theirs = name.startsWith(QLatin1String("velmora-"))
                                     ? QIcon(QStringLiteral(":/velmora/icons/%1.svg").arg(name))
                                     : QIcon::fromTheme(name);
            if (ours.isNull() != theirs.isNull()) {
                faults << name + QStringLiteral(": null ") + QString::number(ours.isNull());
                continue;
            }
            for (const QSize &at : {size, QSize(22, 22)})
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                    if (image(ours, at, scale, mode) != image(theirs, at, scale, mode))
                        faults << QStringLiteral("%1 at %2 x%3, mode %4")
                                      .arg(name)
                                      .arg(at.width())
                                      .arg(scale)
                                      .arg(int(mode));
        }
        EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
    }
    // A theme changed under an icon already drawn (the palette unchanged) draws it
    // from the new theme, before and after that theme's drawings are ready.
    PrefetchCommandIcons(CommandIcons::IconNames(), size, 1.0);
    ASSERT_TRUE(WaitForPrefetchedCommandIcons(testsupport::scaled(20000)));
    const QIcon open = CommandIcon(QStringLiteral("document-open"));
    const QImage light = image(open, size, 1.0, QIcon::Normal);
    EXPECT_EQ(light, image(QIcon::fromTheme(QStringLiteral("document-open")), size, 1.0,
                           QIcon::Normal));
    QIcon::setThemeName(QStringLiteral("breeze-dark"));
    const QImage dark = image(QIcon::fromTheme(QStringLiteral("document-open")), size, 1.0,
                              QIcon::Normal);
    EXPECT_NE(dark, light);
    EXPECT_EQ(image(open, size, 1.0, QIcon::Normal), dark);
    // And once the new theme's drawings are made ahead too.
    PrefetchCommandIcons(CommandIcons::IconNames(), size, 1.0);
    ASSERT_TRUE(WaitForPrefetchedCommandIcons(testsupport::scaled(20000)));
    EXPECT_EQ(image(open, size, 1.0, QIcon::Normal), dark);
    CommandIcons::FollowPalette();
}
