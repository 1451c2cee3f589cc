/*
 * Finds the pixel size of a picture from its header, without decoding the pixels. The whole file
 * is read, its first bytes choose the format whatever the file's extension, and JPEG goes to
 * libjpeg while the others are read at fixed offsets. The caller's variables get the size only
 * after all checks have passed.
 */
#include "base/imagesize.h"

#include "base/safefile.h"

#include <QFile>

#include <climits>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// mgr must stay the first member, because jpegFail casts the pointer to it back to the whole
// struct.
struct JpegError
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info)
{
    // libjpeg requires that error_exit doesn't return, and its default one ends the process; the
    // jump leads back into jpegSize.
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}
void jpegNoOutput(j_common_ptr) {}

bool jpegSize(const QByteArray &data, int &width, int &height)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegFail;
    error.mgr.emit_message = jpegQuiet;
    error.mgr.output_message = jpegNoOutput;
    // Nothing with a destructor lives between setjmp and a possible longjmp.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    width = int(info.image_width);
    height = int(info.image_height);
    jpeg_destroy_decompress(&info);
    return width > 0 && height > 0;
}

// Doesn't check the length; callers do so first. The uchar casts keep bytes from 0x80 up from
// being sign-extended.
quint32 be32(const QByteArray &d, int at)
{
    return (quint32(uchar(d[at])) << 24) | (quint32(uchar(d[at + 1])) << 16) |
           (quint32(uchar(d[at + 2])) << 8) | quint32(uchar(d[at + 3]));
}

quint32 le16(const QByteArray &d, int at)
{
    return quint32(uchar(d[at])) | (quint32(uchar(d[at + 1])) << 8);
}

qint32 le32(const QByteArray &d, int at)
{
    return qint32(le16(d, at) | (le16(d, at + 2) << 16));
}

} // namespace

bool GetImageSize(const QString &fileName, int &width, int &height)
{
    width = -1;
    height = -1;
    bool ok = false;
    const QByteArray data = TSafeFile::read(fileName, &ok);
    if (!ok)
        return false;
    int w = -1;
    int h = -1;
    if (data.startsWith("\xFF\xD8")) {
        if (!jpegSize(data, w, h))
            return false;
    } else if (data.startsWith("\x89PNG\r\n\x1A\n")) {
        // The height ends at byte 23, so 24 bytes are needed; the same reckoning gives 10 for GIF
        // and 26 for BMP.
        if (data.size() < 24 || data.mid(12, 4) != "IHDR")
            return false;
        w = int(be32(data, 16));
        h = int(be32(data, 20));
    } else if (data.startsWith("GIF87a") || data.startsWith("GIF89a")) {
        if (data.size() < 10)
            return false;
        w = int(le16(data, 6));
        h = int(le16(data, 8));
    } else if (data.startsWith("BM")) {
        if (data.size() < 26)
            return false;
        w = le32(data, 18);
        h = le32(data, 22);
        // The bytes 9C FF FF FF read as -100 and give a height of 100. INT_MIN has no positive
        // counterpart, so it stays negative and is refused below.
        if (h < 0 && h != INT_MIN)
            h = -h; // top-down bitmap
    } else {
        return false;
    }
    if (w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}
