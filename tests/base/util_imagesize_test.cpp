#include "base/imagesize.h"
#include "base/safefile.h"

#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

namespace {

// A real JPEG written by libjpeg itself.
QByteArray makeJpeg(int width, int height)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(size));
    free(buffer);
    return out;
}

QByteArray be32(quint32 v)
{
    QByteArray out;
    for (int shift : {24, 16, 8, 0})
        out.append(char((v >> shift) & 0xFF));
    return out;
}

} // namespace

TEST(GetImageSize, Formats)
{
    const QByteArray jpeg = makeJpeg(37, 21);
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + be32(13) + "IHDR" + be32(640) +
                           be32(480) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray gif =
        QByteArray("GIF89a") + QByteArray("\x20\x03\x58\x02", 4) + QByteArray(10, '\0');
    QByteArray bmp = QByteArray("BM") + QByteArray(16, '\0');
    bmp += QByteArray("\x10\x00\x00\x00\xF8\xFF\xFF\xFF", 8); // 16 wide, 8 high top-down
    struct Case
    {
        const char *name;
        QByteArray data;
        bool ok;
        int width;
        int height;
    };
    const Case cases[] = {
        {"photo.jpg", jpeg, true, 37, 21},
        {"cut.jpg", jpeg.left(40), false, -1, -1},
        {"header-only.jpg", QByteArray("\xFF\xD8\xFF\xD9", 4), false, -1, -1},
        {"image.png", png, true, 640, 480},
        {"short.png", png.left(20), false, -1, -1},
        {"anim.gif", gif, true, 800, 600},
        {"tiny.bmp", bmp, true, 16, 8},
        {"text.txt", "just text", false, -1, -1},
        {"empty.png", "", false, -1, -1},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(TSafeFile::write(path, c.data));
        int w = 0;
        int h = 0;
        EXPECT_EQ(GetImageSize(path, w, h), c.ok) << c.name;
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
    }
    int w = 0;
    int h = 0;
    EXPECT_FALSE(GetImageSize(dir.filePath("missing.jpg"), w, h));
    EXPECT_EQ(w, -1);
}
