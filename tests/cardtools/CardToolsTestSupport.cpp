/*
 * Helpers build and inspect small file trees for the card tool tests: writeFile and the JPEG and
 * companion byte builders make the content, and snapshot records a tree so a test can compare it
 * before and after. OwnerPermissions makes permission checks apply even when the tests run as
 * root. openChain, namesInChain and removeChain reach folders nested deeper than one path can name
 * by walking descriptors one level at a time, holding a single folder open at each step.
 * meanDifference compares decoded pictures by their average channel error.
 */
#include "CardToolsTestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace CardToolsTest {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE in a void helper only returns from this helper and not from the calling test, so
    // the test goes on after a failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray jpegBytes(const QImage& image, int quality, int orientation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    // Orientation 1 is the default upright case, so the encoder's bytes are returned without an
    // EXIF block.
    if (orientation == 1)
        return bytes;
    // APP1 "Exif": a little-endian TIFF header and one IFD entry, Orientation (0x0112, SHORT).
    QByteArray tiff = QByteArray::fromHex("49492a0008000000"
                                          "0100"
                                          "1201"
                                          "0300"
                                          "01000000");
    // The value goes in as one byte of the little-endian SHORT, so only orientations up to 255
    // come out as given.
    tiff += char(orientation);
    tiff += QByteArray::fromHex("000000"
                                "00000000");
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes plus the body and is stored big-endian. Here the
    // body is 6 + 26 = 32 bytes, so the length is 34, written as 0x00 0x22.
    const int length = int(body.size()) + 2;
    QByteArray app1 = QByteArray::fromHex("ffe1");
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += body;
    // The segment goes right after the two-byte start-of-image marker, ahead of everything the
    // encoder wrote.
    return bytes.left(2) + app1 + bytes.mid(2);
}

QByteArray solidJpeg(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return jpegBytes(image);
}

QByteArray appleDouble()
{
    return QByteArray::fromHex("00051607"
                               "00020000")
        + QByteArray(24, '\0');
}

QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        QByteArray digest;
        // lstat rather than stat keeps a link to a file from being hashed as its target. A regular
        // file that cannot be opened also keeps an empty digest.
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
        }
        // Keys are relative to root, so snapshots of trees in different places can compare equal.
        entries.insert(QDir(root).relativeFilePath(path), digest);
    }
    return entries;
}

bool makePipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

namespace {
// The permission checks root passes by: overriding modes, reading and searching any
// folder, acting as the owner of any file.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Reads the calling thread's capability sets, or writes them when set is true, through the raw
// syscalls. Version 3 uses two data words, and pid 0 means the calling thread.
bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
} // namespace

OwnerPermissions::OwnerPermissions()
{
    __user_cap_data_struct data[2] = {};
    // There is nothing to drop when the read fails or none of the three override bits is
    // effective, as for an ordinary user. m_dropped then stays false and the destructor does
    // nothing.
    if (!capabilities(data, false) || !(data[0].effective & kOverrides))
        return;
    // Capabilities belong to a thread: only this one, and those it starts, lose them.
    m_effective = data[0].effective;
    // Only the effective set is lowered. The permitted set stays as it was, which is what lets the
    // destructor raise the same bits again.
    data[0].effective &= ~kOverrides;
    m_dropped = capabilities(data, true);
}

OwnerPermissions::~OwnerPermissions()
{
    __user_cap_data_struct data[2] = {};
    // The current sets are read again, so only the effective word changes back to what the
    // constructor saw.
    if (m_dropped && capabilities(data, false)) {
        data[0].effective = m_effective;
        capabilities(data, true);
    }
}

int openChain(const QString& root, const QByteArray& name, int depth, bool create)
{
    // Each step opens the next level relative to the one before and closes the parent, so one
    // descriptor is held at a time whatever the depth. Depth 0 returns the root itself.
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth && fd >= 0; ++i) {
        if (create)
            ::mkdirat(fd, name.constData(), 0755);
        // O_NOFOLLOW makes a link standing in for a level fail the open instead of leading
        // elsewhere. Any failure leaves -1, which ends the loop and is returned.
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

namespace {
QByteArrayList namesIn(int fd)
{
    QByteArrayList names;
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // passed and fd stays open for the caller. The duplicate shares fd's read position, hence the
    // rewind.
    DIR* dir = ::fdopendir(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!dir)
        return names;
    ::rewinddir(dir);
    while (const dirent* item = ::readdir(dir)) {
        const QByteArray name(item->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    // Sorting makes the result independent of the order in which the filesystem lists entries.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

QByteArrayList namesInChain(const QString& root, const QByteArray& name, int depth)
{
    const int fd = openChain(root, name, depth);
    // A marker list is returned instead of an empty one, so a test comparing names fails with a
    // visible reason.
    if (fd < 0)
        return {"(cannot open)"};
    const QByteArrayList names = namesIn(fd);
    ::close(fd);
    return names;
}

void removeChain(const QString& root, const QByteArray& name, int depth)
{
    int fd = openChain(root, name, depth);
    // Works from the deepest level up: unlink every entry except the next level's name, climb
    // through "..", then remove the now-empty level. With depth 2, root/n/n is emptied and removed
    // from root/n, then root/n is emptied and removed from root.
    for (int level = depth; level > 0 && fd >= 0; --level) {
        for (const QByteArray& entry : namesIn(fd))
            if (entry != name)
                ::unlinkat(fd, entry.constData(), 0);
        const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = up;
        if (fd >= 0)
            ::unlinkat(fd, name.constData(), AT_REMOVEDIR);
    }
    if (fd >= 0)
        ::close(fd);
}

double meanDifference(const QImage& a, const QImage& b)
{
    // Pictures of different sizes get 255, the largest value the mean can take.
    if (a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // Each pixel adds three channel differences. A black and a white picture give 765 per pixel,
    // so the mean comes to 255.
    return sum / (3.0 * x.width() * x.height());
}

} // namespace CardToolsTest
