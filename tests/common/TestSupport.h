#pragma once
// Helpers shared by the test programs.
#include <QApplication>
#include <QImage>
#include <QString>
#include <memory>
#include <sys/resource.h>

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
    rlimit m_old {};
    bool m_active = false;
    void (*m_oldHandler)(int) = nullptr;
};
}
