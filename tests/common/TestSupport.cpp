/*
 * Builds the fixtures the test programs share: isolated user folders and the application object,
 * generated photos, effect bundles copied into place, truncated picture files whose headers claim
 * a size, a photo conversion run, one test run in a child process, and two scope guards that make
 * writes fail. The guards change process-wide or file-system state in their constructors and
 * reverse it in their destructors, so each must outlive the code it constrains.
 */
#include "common/TestSupport.h"

#include "app/App.h"
#include "cardtools/CardToolSink.h"
#include "cardtools/PhotoConverter.h"
#include "cardtools/WorkControl.h"
#include "pluginhost/PluginHost.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

void isolateUserFolders()
{
    // Static, so the folder lives until the program exits and is removed then; TestMain calls this
    // before the application object is made.
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toLocal8Bit());
    QDir().mkpath(QDir(home.path()).filePath("data"));
}

std::unique_ptr<QApplication> createApplication(int& argc, char** argv)
{
    // The real application object, without its start-up work (tests call it when they need it).
    return std::make_unique<App>(argc, argv);
}

QString dataPath(const QString& name)
{
    return QStringLiteral(CORVANO_TEST_DATA "/") + name;
}

QImage quadrantImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    // For odd sizes the right and bottom quadrants take the extra pixel: width 5 gives columns 0
    // to 1 red or blue and columns 2 to 4 green or yellow.
    const int hw = width / 2, hh = height / 2;
    p.fillRect(0, 0, hw, hh, QColor(255, 0, 0));
    p.fillRect(hw, 0, width - hw, hh, QColor(0, 255, 0));
    p.fillRect(0, hh, hw, height - hh, QColor(0, 0, 255));
    p.fillRect(hw, hh, width - hw, height - hh, QColor(255, 255, 0));
    return image;
}

bool placeBundles(const QString& folder, const QString& toneFault)
{
    const QDir build(QCoreApplication::applicationDirPath());
    for (const QString& bundle : PluginHost::bundleNames()) {
        const QString file = bundle + QStringLiteral(".so");
        // Example: with toneFault "crash" the ToneEffects source is
        // <build>/faulty-bundles/crash.so, copied under the usual name ToneEffects.so.
        const QString source = bundle == QLatin1String("ToneEffects") && !toneFault.isEmpty()
            ? build.filePath(QStringLiteral("faulty-bundles/") + toneFault + QStringLiteral(".so"))
            : build.filePath(QStringLiteral("plugins/") + file);
        // Stops at the first failed copy and leaves earlier copies in folder; QFile::copy also
        // fails when the destination already exists.
        if (!QFile::copy(source, QDir(folder).filePath(file)))
            return false;
    }
    return true;
}

namespace {

quint32 crc32Of(const QByteArray& bytes)
{
    // Bitwise CRC-32 with the reflected polynomial, as PNG requires over each chunk's type and
    // data; the mask 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, which
    // avoids a branch.
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void bigEndian(QByteArray& out, quint32 value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

void littleEndian(QByteArray& out, quint32 value, int bytes)
{
    for (int shift = 0; shift < 8 * bytes; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

void pngChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    bigEndian(out, quint32(data.size()), 4);
    const QByteArray body = QByteArray(type) + data;
    out.append(body);
    bigEndian(out, crc32Of(body), 4);
}

} // namespace

QByteArray pictureClaiming(const QByteArray& format, quint32 width, quint32 height)
{
    const QByteArray scrap(64, '\x55');
    const QByteArray w = QByteArray::number(width), h = QByteArray::number(height);
    QByteArray b;
    if (format == "png") {
        b = QByteArray("\x89PNG\r\n\x1a\n", 8);
        QByteArray ihdr;
        bigEndian(ihdr, width, 4);
        bigEndian(ihdr, height, 4);
        ihdr.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
        pngChunk(b, "IHDR", ihdr);
        pngChunk(b, "IDAT", scrap);
    } else if (format == "jpeg") {
        // Start of frame (baseline, three components at full resolution) and start of scan.
        b = QByteArray("\xff\xd8\xff\xc0", 4);
        // The segment length counts itself: 2 length bytes, precision, 2 bytes of height, 2 of
        // width, the component count and three 3-byte components make 17.
        bigEndian(b, 17, 2);
        b.append('\x08');
        bigEndian(b, height, 2);
        bigEndian(b, width, 2);
        b.append('\x03');
        for (char c = 1; c <= 3; ++c)
            b.append(c).append('\x11').append('\x00');
        b.append("\xff\xda", 2);
        bigEndian(b, 12, 2);
        b.append('\x03');
        for (char c = 1; c <= 3; ++c)
            b.append(c).append('\x00');
        b.append("\x00\x3f\x00", 3).append(scrap);
    } else if (format == "bmp") {
        b = "BM";
        // The file size counts the 14-byte file header, the 40-byte info header and the 64-byte
        // scrap, 118 in all; the pixel data offset is 54.
        littleEndian(b, 14 + 40 + quint32(scrap.size()), 4);
        littleEndian(b, 0, 4);
        littleEndian(b, 14 + 40, 4);
        for (quint32 v : {40u, width, height})
            littleEndian(b, v, 4);
        littleEndian(b, 1, 2);  // planes
        littleEndian(b, 24, 2); // bits per pixel
        for (quint32 v : {0u, 0u, 2835u, 2835u, 0u, 0u})
            littleEndian(b, v, 4);
        b.append(scrap);
    } else if (format == "gif") {
        b = "GIF89a";
        littleEndian(b, width, 2);
        littleEndian(b, height, 2);
        b.append("\x00\x00\x00\x2c", 4); // no colour table; an image descriptor follows
        for (quint32 v : {0u, 0u, width, height})
            littleEndian(b, v, 2);
        b.append("\x00\x08\x10", 3).append(scrap.left(16));
    } else if (format == "tiff") {
        constexpr quint32 kData = 200;
        b = QByteArray("II*\0", 4);
        littleEndian(b, 8, 4);
        struct Entry {
            quint16 tag, type;
            quint32 value;
        };
        const Entry entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},
                                 {259, 3, 1},     {262, 3, 1},      {273, 4, kData},
                                 {277, 3, 1},     {278, 4, height}, {279, 4, quint32(scrap.size())}};
        littleEndian(b, std::size(entries), 2);
        for (const Entry& e : entries) {
            littleEndian(b, e.tag, 2);
            littleEndian(b, e.type, 2);
            littleEndian(b, 1, 4);
            littleEndian(b, e.value, 4);
        }
        littleEndian(b, 0, 4);
        // Pads up to kData: the 8-byte header, 2-byte entry count, nine 12-byte entries and 4-byte
        // next-directory offset make 122, so 78 zero bytes come before the scrap that the strip
        // offset points at.
        b.append(QByteArray(kData - b.size(), '\0')).append(scrap);
    } else if (format == "webp") {
        // The extended header's canvas (24 bits a side), then a lossless picture cut short.
        QByteArray body = "WEBPVP8X";
        littleEndian(body, 10, 4);
        littleEndian(body, 0, 4);
        littleEndian(body, width - 1, 3);
        littleEndian(body, height - 1, 3);
        body.append("VP8L");
        littleEndian(body, 5, 4);
        body.append("\x2f\0\0\0\0\0", 6);
        b = "RIFF";
        littleEndian(b, quint32(body.size()), 4);
        b.append(body);
    } else if (format == "ppm" || format == "pgm" || format == "pbm") {
        const char kind = format == "ppm" ? '6' : format == "pgm" ? '5' : '4';
        // For pbm (P4) no maximum-value line is written; a 10 by 20 ppm gets the header "P6\n10
        // 20\n255\n" before the scrap.
        b = QByteArray("P") + kind + '\n' + w + ' ' + h + (kind == '4' ? "\n" : "\n255\n") + scrap;
    } else if (format == "xpm") {
        // The pixel rows are opened but never closed, so the file ends inside the first row.
        b = QByteArray("/* XPM */\nstatic char *claims[] = {\n\"") + w + ' ' + h + " 1 1\",\n\". c #000000\",\n\"...";
    }
    return b;
}

QList<QByteArray> claimableFormats()
{
    const QList<QByteArray> supported = QImageReader::supportedImageFormats();
    QList<QByteArray> formats;
    for (const char* format : {"png", "jpeg", "bmp", "gif", "tiff", "webp", "ppm", "pgm", "pbm", "xpm"}) {
        if (supported.contains(format))
            formats << format;
    }
    return formats;
}

void writePhotos(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i)
        quadrantImage(64, 48).save(QDir(folder).filePath(QStringLiteral("p%1.jpg").arg(i)));
}

QString convertPhotos(const QString& photos, const QString& target)
{
    PhotoConverter::Settings settings;
    settings.root = photos;
    settings.target = target;
    settings.picWidth = 32;
    settings.picHeight = 24;
    settings.threads = 2;
    WorkControl control;
    SilentSink sink;
    const PhotoConverter::Report report = PhotoConverter::run(settings, control, sink);
    return report.outcome == PhotoConverter::Outcome::Complete ? QString() : report.explanation;
}

bool ChildRun::passed() const
{
    // The child runs with a gtest filter naming one test, so a pass needs a normal exit, exit code
    // 0 and the summary line for exactly one passed test.
    return status == QProcess::NormalExit && exitCode == 0 && output.contains(QLatin1String("[  PASSED  ] 1 test"));
}

ChildRun runTestInChild(const QString& program, const QString& test,
                        const std::vector<std::pair<QString, QString>>& environment,
                        const std::function<void()>& childSetup)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen is set before the caller's variables, so an entry for QT_QPA_PLATFORM in
    // environment overrides it.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (childSetup)
        child.setChildProcessModifier(childSetup);
    child.start(program, {QStringLiteral("--gtest_filter=") + test});
    ChildRun run;
    // Waits up to 120000 ms, two minutes; a child still running is killed and reaped, and the note
    // is put before whatever it printed.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        run.output = QStringLiteral("<the child did not finish in time>\n");
    }
    run.status = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output += QString::fromLocal8Bit(child.readAll());
    return run;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // SIGXFSZ is ignored so that a write beyond the limit fails with EFBIG instead of ending the
    // process; the old handler is kept for the destructor.
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    m_active = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    rlimit limited = m_old;
    // Only the soft limit is lowered and the hard limit stays, so the destructor can raise it
    // back; m_active stays false if either call fails.
    limited.rlim_cur = bytes;
    m_active = m_active && setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_active)
        setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldHandler);
}

namespace {
bool setImmutable(const QString& folder, bool on)
{
    // The flags are read and written through a descriptor on the folder itself; false if opening
    // or either ioctl fails, and the descriptor is closed on both paths.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
} // namespace

LockedFolder::LockedFolder(const QString& folder) : m_folder(folder)
{
    QDir().mkpath(folder);
    const QString probe = QDir(folder).filePath(".probe");
    QFile file(probe);
    if (file.open(QIODevice::WriteOnly))
        file.write("probe");
    file.close();
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    // Permission bits do not stop root, so only then is the immutable flag tried as well.
    if (::geteuid() == 0)
        m_immutable = setImmutable(folder, true);
    // The lock is tested by renaming the probe; if the rename works, the folder is not locked and
    // the probe is renamed back.
    m_locked = ::rename(QFile::encodeName(probe).constData(), QFile::encodeName(probe + "2").constData()) != 0;
    if (!m_locked)
        ::rename(QFile::encodeName(probe + "2").constData(), QFile::encodeName(probe).constData());
}

LockedFolder::~LockedFolder()
{
    // The immutable flag is cleared before the mode change; the mode is then set to 0755, whatever
    // it was before.
    if (m_immutable)
        setImmutable(m_folder, false);
    ::chmod(QFile::encodeName(m_folder).constData(), 0755);
}

} // namespace TestSupport
