#pragma once
// Fixtures of the card tool tests: small trees of files made on the spot.
#include "common/TestSupport.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>

namespace CardToolsTest {

// Writes bytes to path, making the folders on the way.
void writeFile(const QString& path, const QByteArray& bytes);
// A JPEG of the image; with an orientation other than 1, an EXIF block saying so.
QByteArray jpegBytes(const QImage& image, int quality = 90, int orientation = 1);
// A solid picture as a JPEG.
QByteArray solidJpeg(int width, int height, QColor colour);
// The first bytes of an AppleDouble companion and some of its body.
QByteArray appleDouble();
// Every path under root (relative, "/"-separated), with an MD5 of each regular
// file's content ("" for folders, links, pipes). Links are not followed.
QMap<QString, QByteArray> snapshot(const QString& root);
// A named pipe at path.
bool makePipe(const QString& path);
using TestSupport::LockedFolder;
// The mean absolute difference per channel of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b);

} // namespace CardToolsTest
