#pragma once
// Helpers shared by the test programs.
#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QString>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace TestSupport {
// Points XDG_DATA_HOME (and HOME's config) at a fresh temporary folder for the whole run.
void isolateUserFolders();
// The application object of the program, as the test programs need it.
std::unique_ptr<QApplication> createApplication(int& argc, char** argv);
// Path of a fixture in tests/data.
QString dataPath(const QString& name);
// A test photo: four coloured quadrants (red top left, green top right,
// blue bottom left, yellow bottom right).
QImage quadrantImage(int width, int height);

// The three effect bundles copied from the build's plugins/ into folder, where the program
// would look for them; with a fault named, ToneEffects.so is the faulty bundle of that name built
// for the tests (<build>/faulty-bundles/<fault>.so). False when a copy failed.
bool placeBundles(const QString& folder, const QString& toneFault = QString());

// A picture file of the given format ("png", "jpeg", "bmp", "gif", "tiff", "webp", "ppm",
// "pgm", "pbm", "xpm") whose header claims width x height pixels, followed by a scrap of data
// in place of the rest: what a decoder believes before it finds the picture missing.
QByteArray pictureClaiming(const QByteArray& format, quint32 width, quint32 height);
// The formats pictureClaiming makes that this build's Qt reads (TIFF and WebP need plug-ins).
QList<QByteArray> claimableFormats();

// count small photos (p0.jpg, p1.jpg, ...) written into folder.
void writePhotos(const QString& folder, int count);
// The converter run on photos into target, with no window, as the card tool runs it; "" when it
// completed, else its explanation (which begins with the reason of the first failure).
QString convertPhotos(const QString& photos, const QString& target);

// One test of a test program run in a child process: the child's environment is this one with
// the given variables added, and childSetup runs in the child before the program starts.
struct ChildRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString output;      // stdout and stderr together
    bool passed() const; // ended normally, with the one test passed
};
ChildRun runTestInChild(const QString& program, const QString& test,
                        const std::vector<std::pair<QString, QString>>& environment,
                        const std::function<void()>& childSetup = {});

// Makes every write that would grow a file beyond a few bytes fail with EFBIG
// while it lives; unlike folder permissions this holds for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return m_active; }

private:
    rlimit m_old{};
    bool m_active = false;
    void (*m_oldHandler)(int) = nullptr;
};

// Makes creating, renaming and deleting in a folder fail while it lives: read-only for a user,
// and for root immutable where the file system allows. locked() is false where neither works.
class LockedFolder {
public:
    explicit LockedFolder(const QString& folder);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    bool locked() const { return m_locked; }

private:
    QString m_folder;
    bool m_immutable = false;
    bool m_locked = false;
};
} // namespace TestSupport
