#pragma once

#include <QString>

// Width and height of a JPEG (read through libjpeg), PNG, GIF or BMP picture;
// on any failure both are -1 and the result is false.
bool GetImageSize(const QString &fileName, int &width, int &height);
