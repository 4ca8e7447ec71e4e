#pragma once
// The one way every part of the program opens a file as a picture.
#include "platform/Picture.h"

#include <QString>

class QIODevice;

namespace PictureOpener {
// Regular files only (never a pipe, device or folder). EXIF orientation applied,
// colour profile converted to sRGB, result Format_RGB32 over white.
// A file that is not a picture gives nullptr and, when asked, the reason.
PicturePtr open(const QString& path, QString* error = nullptr);
// Pictures from dropped or pasted image data get the same treatment.
PicturePtr fromData(const QByteArray& data, QString* error = nullptr);
// The same from an open, seekable device, read from its start.
PicturePtr fromDevice(QIODevice& device, QString* error = nullptr);
// The most memory, in MiB, one picture may take while it is decoded (default 1024,
// room for 50-megapixel photos). Larger pictures, and files larger than this, are
// refused as not readable.
void setAllocationLimit(int mebibytes);
// True when the device holds a PNG whose chunks claim more bytes than it has
// (a decoder would reserve what they claim before finding out). Other data: false.
bool pngClaimsBeyondEnd(QIODevice& device);
}
