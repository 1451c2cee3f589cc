// The icon theme's files are found off the painting thread as Qt's own loader finds
// them: a small theme whose folders each draw the same names in a colour of their
// own shows, by the colour Qt paints, which file Qt took.
#include "platform/ui/iconthemefiles.h"
#include "testsupport.h"

#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray drawing(const char *colour)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                      "viewBox=\"0 0 16 16\"><rect width=\"16\" height=\"16\" fill=\"") +
           colour + "\"/></svg>";
}

QByteArray pixels(QRgb colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// The colour of the middle of a picture, or of the file's own drawing.
QRgb centre(const QImage &image)
{
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000;
}

} // namespace

TEST(IconThemeFiles, FindsTheFileQtsLoaderTakes)
{
    QTemporaryDir root;
    const QString theme = root.path() + QStringLiteral("/icons/fixture");
    testsupport::writeFile(theme + QStringLiteral("/index.theme"),
                           "[Icon Theme]\nName=Fixture\nInherits=hicolor\n"
                           "Directories=z/16,a/16,a/16@2x,wide,near/22,pix/16\n"
                           // Listed first, but Qt takes the folders in the order of their names.
                           "[z/16]\nSize=16\nType=Fixed\n"
                           "[a/16]\nSize=16\nType=Fixed\n"
                           "[a/16@2x]\nSize=16\nScale=2\nType=Fixed\n"
                           "[wide]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n"
                           "[near/22]\nSize=22\nType=Threshold\n"
                           "[pix/16]\nSize=16\nType=Fixed\n");
    const struct
    {
        const char *folder;
        const char *name;
        const char *colour;
    } files[] = {
        {"z/16", "both", "#ff0000"},         {"a/16", "both", "#00ff00"},
        {"a/16@2x", "both", "#0000ff"},      {"wide", "scaled", "#ffff00"},
        {"wide", "both", "#00ffff"},         {"near/22", "near", "#ff00ff"},
        {"z/16", "pixels-first", "#808000"},
    };
    for (const auto &f : files)
        testsupport::writeFile(theme + '/' + f.folder + '/' + f.name + QStringLiteral(".svg"),
                               drawing(f.colour));
    testsupport::writeFile(theme + QStringLiteral("/pix/16/pixels-first.png"),
                           pixels(qRgb(0x10, 0x20, 0x30)));

    const QStringList paths{root.path() + QStringLiteral("/icons")};
    const QStringList savedPaths = QIcon::themeSearchPaths();
    const QString savedTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("fixture"));

    TIconThemeFiles found(paths, QStringLiteral("fixture"), QString());
    for (const char *name : {"both", "scaled", "near", "pixels-first", "missing"})
        for (int scale : {1, 2}) {
            SCOPED_TRACE(std::string(name) + " at scale " + std::to_string(scale));
            const QString file = found.Find(QLatin1String(name), 16, scale);
            const QImage qts =
                QIcon::fromTheme(QLatin1String(name)).pixmap(QSize(16, 16), qreal(scale)).toImage();
            if (file.isEmpty()) {
                // Left to Qt: no drawing made for the size, or a pixel picture first.
                EXPECT_TRUE(QLatin1String(name) == QLatin1String("missing") ||
                            QLatin1String(name) == QLatin1String("pixels-first") ||
                            QLatin1String(name) == QLatin1String("near") ||
                            (QLatin1String(name) == QLatin1String("scaled") && scale == 2))
                    << file.toStdString();
                continue;
            }
            const QImage ours = QIcon(file).pixmap(QSize(16, 16)).toImage();
            EXPECT_EQ(centre(ours), centre(qts)) << file.toStdString();
        }
    // The exact choices, for the record.
    EXPECT_TRUE(
        found.Find(QStringLiteral("both"), 16, 1).endsWith(QLatin1String("/a/16/both.svg")));
    EXPECT_TRUE(
        found.Find(QStringLiteral("both"), 16, 2).endsWith(QLatin1String("/a/16@2x/both.svg")));
    EXPECT_TRUE(
        found.Find(QStringLiteral("both"), 32, 1).endsWith(QLatin1String("/wide/both.svg")));
    EXPECT_EQ(found.Find(QStringLiteral("../z/16/both"), 16, 1), QString());

    // A theme missing everywhere is drawn from the fallback theme.
    TIconThemeFiles fallback(paths, QStringLiteral("no-such-theme"), QStringLiteral("fixture"));
    EXPECT_TRUE(
        fallback.Find(QStringLiteral("both"), 16, 1).endsWith(QLatin1String("/a/16/both.svg")));
    TIconThemeFiles none(paths, QStringLiteral("no-such-theme"), QString());
    EXPECT_EQ(none.Find(QStringLiteral("both"), 16, 1), QString());

    QIcon::setThemeName(savedTheme);
    QIcon::setThemeSearchPaths(savedPaths);
}
