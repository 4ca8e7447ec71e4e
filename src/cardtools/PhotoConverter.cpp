#include "cardtools/PhotoConverter.h"

#include "cardtools/CardFiles.h"
#include "cardtools/CardToolSink.h"
#include "cardtools/FolderWalker.h"
#include "cardtools/WorkControl.h"
#include "platform/AtomicFile.h"
#include "platform/NumberText.h"
#include "platform/PictureOpener.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PhotoConverter {

namespace {

const QString kScanning = QStringLiteral("Scanning for files...");
const QString kConverting = QStringLiteral("Converting files...");

// Pictures decoded at once may not take more than this together, so a batch of
// large photos on many cores stays within memory. One picture larger than the
// budget still runs, alone, up to kLargestPicture; a larger one is refused, so
// the whole run stays under a gigabyte whatever the folder holds.
constexpr int64_t kMemoryBudget = int64_t(640) << 20;
constexpr int64_t kLargestPicture = int64_t(768) << 20;

// When the first writes all fail, the target cannot take files at all.
constexpr int kEarlyWriteFailures = 3;

class MemoryBudget {
public:
    explicit MemoryBudget(int64_t total) : m_free(total), m_total(total) {}
    int64_t acquire(int64_t bytes)
    {
        bytes = std::clamp<int64_t>(bytes, 0, m_total);
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_free >= bytes; });
        m_free -= bytes;
        return bytes;
    }
    void release(int64_t bytes)
    {
        {
            std::lock_guard lock(m_mutex);
            m_free += bytes;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_free;
    const int64_t m_total;
};

QByteArray encodeJpeg(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(picture))
        return QByteArray();
    return bytes;
}

// Opens a photo for reading relative to the folder open on descriptor folder
// (AT_FDCWD: name is a path) into file. False when it is no regular file or cannot
// be opened; with the system's reason for the latter, none when the name holds
// nothing a picture could be read from (a pipe, a socket, a link that leads nowhere).
bool openPhoto(int folder, const QByteArray& name, QFile& file, QString* reason)
{
    QString why;
    switch (RegularFile::openAt(folder, name, file, &why)) {
    case RegularFile::Outcome::Opened:
        return true;
    case RegularFile::Outcome::NotRegular:
        break;
    case RegularFile::Outcome::Missing: {
        // Gone since the scan, unless it is a link to nothing.
        struct stat st {};
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
            *reason = qt_error_string(ENOENT);
        break;
    }
    case RegularFile::Outcome::Failed:
        *reason = why;
        break;
    }
    return false;
}

// Converts the photo open in file; a file left closed gives nothing.
QByteArray convertWithin(QFile& file, QSize frame, int cropping, MemoryBudget* budget)
{
    if (!file.isOpen())
        return QByteArray();
    int64_t reserved = 0;
    QSize fullSize;
    // The scaled picture and its encoding.
    const int64_t frameBytes = int64_t(frame.width()) * frame.height() * 4;
    const auto reserve = [&](qint64 decodeBytes) {
        const int64_t bytes = decodeBytes + 2 * frameBytes;
        if (bytes > kLargestPicture)
            return false;
        if (budget)
            reserved = budget->acquire(bytes);
        return true;
    };
    QByteArray result;
    try {
        // Only the rows the frame's region reaches are decoded.
        const auto decodeSize = [&](QSize photo) { return FrameCrop::decodeSizeFor(photo, frame, cropping); };
        const auto topRows = [&](QSize decoded) { return FrameCrop::rowsUsed(decoded, fullSize, frame, cropping); };
        QSize decoded;
        const PicturePtr photo =
            PictureOpener::openScaled(file, decodeSize, &fullSize, nullptr, topRows, &decoded, reserve);
        if (photo) {
            const QImage scaled = FrameCrop::scaleToFrame(*photo, fullSize, frame, cropping, decoded);
            if (!scaled.isNull())
                result = encodeJpeg(scaled);
        }
    } catch (const std::bad_alloc&) {
        result.clear(); // this picture only
    }
    if (budget)
        budget->release(reserved);
    return result;
}

bool isInside(const QString& inner, const QString& outer)
{
    return inner == outer || inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

// Writes one picture whole or not at all, replacing the name in the target folder
// itself: a link left there leads nowhere the picture goes. "" on success, else the reason.
QString savePicture(int targetFolder, const QString& name, const QByteArray& data)
{
    QString reason;
    if (!AtomicFile::replaceIn(targetFolder, name, data, &reason))
        return reason.isEmpty() ? QStringLiteral("The file could not be written") : reason;
    // A Mac may leave a companion beside a new file on a card; it goes from that same
    // folder, whatever the target's path leads to by now.
    CardFiles::deleteAppleDouble(targetFolder, CardFiles::encode(QStringLiteral("._") + name));
    return QString();
}

// A folder as the file system knows it, whatever route leads to it.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

FolderId idOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino};
}

// True when the open folder, or a folder above it, is the one with the given identity:
// a bind mount or another spelling on a case-insensitive card leads there as a link does.
bool isAtOrBelow(int folder, FolderId outer)
{
    int current = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    bool found = false;
    struct stat st {};
    while (current >= 0 && ::fstat(current, &st) == 0) {
        if (idOf(st) == outer) {
            found = true;
            break;
        }
        const int parent = ::openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat up {};
        const bool top = parent < 0 || ::fstat(parent, &up) != 0 || idOf(up) == idOf(st);
        ::close(current);
        current = top ? -1 : parent;
        if (top && parent >= 0)
            ::close(parent);
    }
    if (current >= 0)
        ::close(current);
    return found;
}

// A file the scan found: its folder in the walk and its name, the file system's bytes.
struct Photo {
    int folder;
    QByteArray name;
};

// The scan, telling when it meets the folder with the identity avoid (a folder reached
// only by another route, such as a bind mount, is found so).
std::vector<Photo> scanTree(FolderWalker& tree, WorkControl& control, CardToolSink& sink, const FolderId* avoid,
                            bool* metAvoided)
{
    std::vector<Photo> files;
    CardFiles::WalkRules rules;
    rules.skippedFolders = QStringList{QStringLiteral("iPhoto Library")};
    rules.hiddenFiles = false;
    rules.regularFilesOnly = false; // the opener never opens a pipe or device
    const auto entered = [&](int, int fd) {
        struct stat st {};
        if (avoid && ::fstat(fd, &st) == 0 && idOf(st) == *avoid && metAvoided)
            *metAvoided = true;
    };
    const auto file = [&](int folder, int, const CardFiles::Entry& entry) {
        files.push_back(Photo{folder, entry.name});
        sink.setNumberField(int(files.size()));
    };
    CardFiles::walk(tree, rules, control, file, entered);
    return files;
}

// Opens the photos the scan found, each relative to its own folder, which the walk
// reaches again through descriptors: no path is built, so neither the bytes of a name
// nor the depth of a folder is in the way, and a folder replaced since the scan is
// not entered. Safe on any thread.
class PhotoFolders {
public:
    explicit PhotoFolders(FolderWalker& tree) : m_tree(tree) {}
    // As openPhoto.
    bool open(const Photo& photo, QFile& file, QString* reason)
    {
        std::lock_guard lock(m_mutex);
        int folder = -1;
        errno = 0;
        switch (m_tree.enter(photo.folder, &folder)) {
        case FolderWalker::Reach::Open:
            return openPhoto(folder, photo.name, file, reason);
        case FolderWalker::Reach::Gone:
            *reason = qt_error_string(ENOENT);
            break;
        case FolderWalker::Reach::Replaced:
            *reason = QStringLiteral("Its folder was moved or replaced");
            break;
        case FolderWalker::Reach::Failed: // as the system said when opening it
            *reason = errno != 0 ? qt_error_string(errno) : QStringLiteral("Its folder could not be opened");
            break;
        }
        return false;
    }

private:
    std::mutex m_mutex;
    FolderWalker& m_tree;
};

} // namespace

QString outputName(int n)
{
    return Format(n, QStringLiteral("000000")) + QStringLiteral(".jpg");
}

QStringList scanDirectory(const QString& root, WorkControl& control, CardToolSink& sink)
{
    FolderWalker tree(CardFiles::encode(root));
    QStringList paths;
    for (const Photo& photo : scanTree(tree, control, sink, nullptr, nullptr))
        paths.append(CardFiles::decode(CardFiles::join(tree.path(photo.folder), photo.name)));
    return paths;
}

QByteArray convertPicture(const QString& path, QSize frame, int cropping)
{
    QFile file;
    QString reason;
    openPhoto(AT_FDCWD, CardFiles::encode(path), file, &reason);
    return convertWithin(file, frame, cropping, nullptr);
}

namespace {

Report refuse(const QString& message, const QString& explanation)
{
    Report report;
    report.outcome = Outcome::Failed;
    report.message = message;
    report.explanation = explanation;
    return report;
}

// Converts files on worker threads and hands the results to the caller strictly
// in file order. A stop lets every picture already begun finish and be handed on;
// none is begun after it.
class Pipeline {
public:
    Pipeline(const std::vector<Photo>& files, PhotoFolders& folders, const Settings& settings, WorkControl& control)
        : m_files(files),
          m_folders(folders),
          m_settings(settings),
          m_control(control),
          m_slots(files.size()),
          m_budget(kMemoryBudget)
    {
        const int threads = settings.threads > 0 ? settings.threads : std::max(1, QThread::idealThreadCount());
        m_ahead = 2 * threads;
        m_active = threads;
        for (int t = 0; t < threads; ++t)
            m_workers.emplace_back([this] { work(); });
    }
    ~Pipeline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }
    // The result of file i, in order, with the reason it could not be opened, if so;
    // false when the run stops before it.
    bool take(int i, QByteArray& data, QString& unopened)
    {
        if (!m_control.mayContinue() && i >= startedCount())
            return false;
        std::unique_lock lock(m_mutex);
        m_changed.wait(
            lock, [&] { return m_slots[i].done || (i >= m_next && (m_active == 0 || m_control.stopRequested())); });
        if (!m_slots[i].done)
            return false;
        data = std::move(m_slots[i].data);
        m_slots[i].data = QByteArray();
        unopened = std::move(m_slots[i].unopened);
        m_taken = i + 1;
        lock.unlock();
        m_changed.notify_all();
        return true;
    }

private:
    struct Slot {
        QByteArray data;
        QString unopened;
        bool done = false;
    };
    int startedCount()
    {
        std::lock_guard lock(m_mutex);
        return m_next;
    }
    void work()
    {
        const QSize frame(m_settings.picWidth, m_settings.picHeight);
        for (;;) {
            // A pause holds the work between pictures, never inside one.
            if (!m_control.mayContinue())
                break;
            int i = 0;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_quit || m_control.stopRequested() || m_next < m_taken + m_ahead; });
                if (m_quit || m_control.stopRequested() || m_next >= int(m_slots.size()))
                    break;
                i = m_next++;
            }
            QString unopened;
            QFile photo;
            m_folders.open(m_files[i], photo, &unopened);
            QByteArray data = convertWithin(photo, frame, m_settings.cropping, &m_budget);
            {
                std::lock_guard lock(m_mutex);
                m_slots[i].data = std::move(data);
                m_slots[i].unopened = std::move(unopened);
                m_slots[i].done = true;
            }
            m_changed.notify_all();
        }
        {
            std::lock_guard lock(m_mutex);
            --m_active;
        }
        m_changed.notify_all();
    }

    const std::vector<Photo>& m_files;
    PhotoFolders& m_folders;
    const Settings& m_settings;
    WorkControl& m_control;
    std::vector<Slot> m_slots;
    MemoryBudget m_budget;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_next = 0;  // files begun
    int m_taken = 0; // results handed on
    int m_ahead = 1;
    int m_active = 0;
    bool m_quit = false;
    std::vector<std::thread> m_workers;
};

// The target folder, open for the whole run: every picture goes into the folder that
// was checked, even when its path is changed meanwhile.
class OpenFolder {
public:
    explicit OpenFolder(const QString& path)
        : m_fd(::open(CardFiles::encode(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~OpenFolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

Report refuseInside()
{
    return refuse(QStringLiteral("The target folder is inside the photo folder."),
                  QStringLiteral("Choose a target folder outside the photo folder, so the converted pictures "
                                 "are not taken for photos. Nothing was converted."));
}

} // namespace

Report run(const Settings& settings, WorkControl& control, CardToolSink& sink)
{
    sink.setProgressLabel(kScanning);
    sink.barberPoleProgress(true);

    const QFileInfo rootInfo(settings.root);
    const QFileInfo targetInfo(settings.target);
    struct stat rootStat {};
    if (!rootInfo.isDir() || ::stat(CardFiles::encode(settings.root).constData(), &rootStat) != 0)
        return refuse(QStringLiteral("The photo folder cannot be found."),
                      QStringLiteral("Choose the folder holding the pictures again."));
    const OpenFolder target(settings.target);
    struct stat targetStat {};
    if (!targetInfo.isDir() || target.fd() < 0 || ::fstat(target.fd(), &targetStat) != 0)
        return refuse(QStringLiteral("The target folder cannot be found."),
                      QStringLiteral("Choose a folder for the converted pictures again."));
    if (isInside(targetInfo.canonicalFilePath(), rootInfo.canonicalFilePath())
        || isAtOrBelow(target.fd(), idOf(rootStat)))
        return refuseInside();

    Report report;
    // The photo folder stays open from the scan to the last picture: each photo is
    // reached through it again.
    FolderWalker tree(CardFiles::encode(settings.root));
    std::vector<Photo> files;
    bool metTarget = false;
    const FolderId targetId = idOf(targetStat);
    try {
        files = scanTree(tree, control, sink, &targetId, &metTarget);
    } catch (const WorkStopped&) {
        report.outcome = Outcome::Stopped;
        return report;
    }
    if (metTarget)
        return refuseInside();
    report.listed = int(files.size());
    const int k = report.listed - 1;
    sink.setProgressLabel(kConverting);
    sink.barberPoleProgress(false);
    sink.setProgressbarMaximum(k);
    sink.setNumberField(k + 1);

    int number = 0;
    PhotoFolders folders(tree);
    Pipeline pipeline(files, folders, settings, control);
    for (int i = 0; i <= k; ++i) {
        QByteArray data;
        QString unopened;
        if (!pipeline.take(i, data, unopened)) {
            report.outcome = Outcome::Stopped;
            break;
        }
        if (!unopened.isEmpty()) {
            ++report.unopened;
            if (!report.unopenedReasons.contains(unopened))
                report.unopenedReasons.append(unopened);
        } else if (data.isEmpty()) {
            ++report.unreadable;
        } else {
            const QString failure = savePicture(target.fd(), outputName(number), data);
            ++number;
            if (failure.isEmpty()) {
                ++report.written;
            } else if (++report.failedWrites >= kEarlyWriteFailures && report.written == 0) {
                report.outcome = Outcome::Failed;
                report.message = QStringLiteral("The converted pictures cannot be written.");
                report.explanation = failure
                    + QStringLiteral(". Check that the target folder exists and can be "
                                     "written to. The conversion was stopped.");
                break;
            }
        }
        sink.setProgressbarValue(i);
        sink.setNumberField(k - i);
    }
    return report;
}

} // namespace PhotoConverter
