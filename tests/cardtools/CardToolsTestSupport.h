#pragma once
// Fixtures of the card tool tests: small trees of files made on the spot.
#include "common/TestSupport.h"

#include <QByteArray>
#include <QByteArrayList>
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
// While it lives, the calling thread, and the threads it starts meanwhile, meet file
// permissions as their owner does, also when the tests run as root (which otherwise
// reads and deletes through any mode). Without effect for other users.
class OwnerPermissions {
public:
    OwnerPermissions();
    ~OwnerPermissions();
    OwnerPermissions(const OwnerPermissions&) = delete;
    OwnerPermissions& operator=(const OwnerPermissions&) = delete;

private:
    bool m_dropped = false;
    unsigned m_effective = 0;
};
// A chain of depth folders, each named name, below root: root/name/name/... Its paths
// outgrow what the system resolves at once, so these work through descriptors.
// Creates the missing ones and gives a descriptor of the deepest (the caller closes it).
int openChain(const QString& root, const QByteArray& name, int depth, bool create = false);
// The names in the folder at depth of the chain (depth 0: root itself), sorted.
QByteArrayList namesInChain(const QString& root, const QByteArray& name, int depth);
// Deletes the chain with everything in it, from the bottom.
void removeChain(const QString& root, const QByteArray& name, int depth);
// The mean absolute difference per channel of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b);

} // namespace CardToolsTest
