#pragma once
// The one way every part of the program opens a file as a picture.
#include "platform/Picture.h"

#include <QSize>
#include <QString>
#include <functional>

class QFile;
class QIODevice;

namespace PictureOpener {
// Regular files only (never a pipe, device or folder). EXIF orientation applied,
// colour profile converted to sRGB, result Format_RGB32 over white.
// A file that is not a picture gives nullptr and, when asked, the reason.
PicturePtr open(const QString& path, QString* error = nullptr);
// The picture at no more than the size a caller needs: decodeSize is given the
// upright full size once the header is read and returns the smallest upright size
// the caller will use (an invalid size: the full picture). JPEGs then decode at a
// reduced size of at least that, which costs a fraction of a full decode; other
// formats decode in full. fullSize receives the upright full size. Opens regular
// files only and never blocks on a pipe; safe on any thread.
// topRows, when given, is asked how many of the top rows of the picture at its
// reduced size the caller uses (0: all); a JPEG then stops decoding below them and
// the picture holds those rows only, with decodedSize receiving the size the whole
// picture was decoded at (else the picture's own size). The rows are those of the
// whole decode.
// The file is known by its first bytes: a file that is not a picture is never read
// whole. A picture whose full size exceeds the allocation limit, or whose decode
// would (a progressive JPEG keeps every coefficient of the full picture even for a
// reduced decode), is refused before any decoder reserves memory. reserve, when
// given, is told what the decode will hold at most (the file's bytes when they are
// read at once, the decoded picture, the decoder's buffers, the conversion to
// RGB32) before any of it is taken; it may wait, and returns false to refuse the
// picture as too large.
PicturePtr openScaled(const QString& path, const std::function<QSize(QSize)>& decodeSize, QSize* fullSize = nullptr,
                      QString* error = nullptr, const std::function<int(QSize)>& topRows = {},
                      QSize* decodedSize = nullptr, const std::function<bool(qint64)>& reserve = {});
// The same for a file the caller has opened for reading (reached, say, relative to
// its folder's descriptor). Regular files only; the file may be closed once read.
PicturePtr openScaled(QFile& file, const std::function<QSize(QSize)>& decodeSize, QSize* fullSize = nullptr,
                      QString* error = nullptr, const std::function<int(QSize)>& topRows = {},
                      QSize* decodedSize = nullptr, const std::function<bool(qint64)>& reserve = {});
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
} // namespace PictureOpener
