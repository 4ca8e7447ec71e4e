/*
 * Tests DotFileCleaner::run on trees built in temporary folders, checking the Report counters and
 * what is left on disk. The cases cover which hidden files count as companions and how progress
 * and a stop request pass between the sink and the WorkControl. They also cover folders or
 * companions changed between the scan and the deletions, and a tree deeper than any path the
 * system resolves, run under a tight descriptor limit. The sinks double as hooks: Recorder stops
 * the work from a progress call, and BetweenScanAndDeletion changes the tree when the progress
 * label is first set.
 */
#include "cardtools/DotFileCleaner.h"
#include "CardToolsTestSupport.h"
#include "cardtools/CardToolSink.h"
#include "cardtools/WorkControl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace CardToolsTest;

TEST(DotFileCleaner, OnlyTheRealCompanionsInsideTheChosenTreeDisappear)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("card");
    const QString outside = dir.filePath("outside");
    writeFile(root + "/a.jpg", "photo a");
    writeFile(root + "/._a.jpg", appleDouble());
    writeFile(root + "/b.jpg", "photo b");
    writeFile(root + "/._c.jpg", appleDouble()); // its photo is gone
    writeFile(root + "/.DS_Store", appleDouble().left(2) + "desktop settings");
    writeFile(root + "/.dots/d.jpg", "photo d");
    writeFile(root + "/.dots/._d.jpg", appleDouble());
    writeFile(root + "/Album/n.jpg", "photo n");
    writeFile(root + "/Album/deeper/._m.jpg", appleDouble());
    writeFile(root + "/._Album", appleDouble());
    writeFile(outside + "/x.jpg", "photo x");
    writeFile(outside + "/._x.jpg", appleDouble());
    // A link to a folder outside the tree. The test expects the outside companion to survive, so
    // the cleaner must not descend through it.
    ASSERT_TRUE(QFile::link(outside, root + "/link"));
    ASSERT_TRUE(QFile::link(outside + "/._x.jpg", root + "/._linked.jpg"));
    writeFile(root + "/e.jpg", "photo e");
    // A folder that carries a companion's name.
    QDir().mkpath(root + "/._e.jpg");
    writeFile(root + "/f.jpg", "photo f");
    // The name is right but the content is not, so the first bytes decide, not the name.
    writeFile(root + "/._f.jpg", "a picture's own bytes, not a companion");
    writeFile(root + "/._", appleDouble());
    // Recorded before the run, so any change made through either link shows up in the comparison
    // at the end.
    const auto outsideBefore = snapshot(outside);

    WorkControl control;
    SilentSink sink;
    const DotFileCleaner::Report report = DotFileCleaner::run(root, control, sink);
    EXPECT_FALSE(report.stopped);
    // The five are ._a.jpg, ._c.jpg, .dots/._d.jpg, Album/deeper/._m.jpg and ._Album. A companion
    // counts whether or not its photo exists, counts for folders too, and counts inside hidden and
    // nested folders.
    EXPECT_EQ(report.found, 5);
    EXPECT_EQ(report.deleted, 5);
    EXPECT_EQ(report.failed, 0);

    QStringList left = snapshot(root).keys();
    // Kept are .DS_Store, which shares only the first two bytes, the link ._linked.jpg, the folder
    // ._e.jpg, ._f.jpg with other bytes, and the bare prefix ._. The emptied Album/deeper stays as
    // a folder.
    QStringList expected = {".DS_Store", ".dots",        ".dots/d.jpg", "._",           "._e.jpg",
                            "._f.jpg",   "._linked.jpg", "Album",       "Album/deeper", "Album/n.jpg",
                            "a.jpg",     "b.jpg",        "e.jpg",       "f.jpg",        "link"};
    // Both sides are sorted, so only their contents are compared, not the order.
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(snapshot(outside), outsideBefore);
}

TEST(DotFileCleaner, ProgressCountsTheCompanionsAndAStopDeletesNothingMore)
{
    QTemporaryDir dir;
    // Three companions in one folder and nothing else, so every progress call concerns them.
    for (const char* name : {"._1.jpg", "._2.jpg", "._3.jpg"})
        writeFile(dir.filePath(name), appleDouble());

    class Recorder : public SilentSink {
    public:
        QStringList calls;
        WorkControl* stopAfterFirst = nullptr;
        void setProgressLabel(const QString& text) override { calls << text; }
        void setProgressbarMaximum(int n) override { calls << QString("maximum %1").arg(n); }
        void setProgressbarValue(int n) override
        {
            calls << QString("value %1").arg(n);
            // Stops on the very first progress value. The expectations below show one deletion
            // still completes while the other two files stay.
            if (stopAfterFirst)
                stopAfterFirst->stop();
        }
    } sink;
    WorkControl control;
    sink.stopAfterFirst = &control;
    const DotFileCleaner::Report report = DotFileCleaner::run(dir.path(), control, sink);
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.deleted, 1);
    // The call list ends at the first value, so no further progress is reported after the stop.
    EXPECT_EQ(sink.calls, (QStringList{"Deleting files...", "maximum 2", "value 0"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"._2.jpg", "._3.jpg"}));

    WorkControl stopped;
    // A control stopped before the run: the run reports stopped and the two remaining companions
    // stay.
    stopped.stop();
    EXPECT_TRUE(DotFileCleaner::run(dir.path(), stopped, sink).stopped);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

namespace {

// A sink that runs a step of the test once the scan has listed the companions, before
// the first deletion: the moment someone else may change the tree.
class BetweenScanAndDeletion : public SilentSink {
public:
    explicit BetweenScanAndDeletion(std::function<void()> step) : m_step(std::move(step)) {}
    // Only the first label triggers the step, because std::exchange empties m_step before the call
    // and any later label finds nothing to run.
    void setProgressLabel(const QString&) override
    {
        if (m_step)
            std::exchange(m_step, nullptr)();
    }

private:
    std::function<void()> m_step;
};

bool renamePath(const QString& from, const QString& to)
{
    // ::rename replaces an existing target in one step, which the replaced-companion case needs;
    // QFile::rename refuses an existing destination.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool linkPath(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

} // namespace

TEST(DotFileCleaner, AFolderSwappedAfterTheScanLeadsNowhereOutsideTheTree)
{
    struct Case {
        const char* name;
        // Given the tree and the outside folder, swaps something between scan and deletion.
        std::function<void(const QString& root, const QString& outside)> swap;
        QStringList left; // what is left of the tree, relative to the folder holding it
        int deleted;
        int changed;
    };
    const std::vector<Case> cases = {
        {"a folder becomes a link to a folder outside",
         [](const QString& root, const QString& outside) {
             // Only ._0.jpg is deleted. The two companions under the moved folder count as changed
             // and stay in a.moved, while a now leads outside, where nothing is touched.
             ASSERT_TRUE(renamePath(root + "/a", root + "/a.moved"));
             ASSERT_TRUE(linkPath(outside, root + "/a"));
         },
         {"card", "card/a", "card/a.moved", "card/a.moved/._1.jpg", "card/a.moved/b", "card/a.moved/b/._2.jpg"},
         1,
         2},
        {"a deeper folder becomes a link",
         [](const QString& root, const QString& outside) {
             // ._0.jpg and a/._1.jpg go, while a/b/._2.jpg, now in b.moved, is counted as changed.
             ASSERT_TRUE(renamePath(root + "/a/b", root + "/a/b.moved"));
             ASSERT_TRUE(linkPath(outside + "/b", root + "/a/b"));
         },
         {"card", "card/a", "card/a/b", "card/a/b.moved", "card/a/b.moved/._2.jpg"},
         2,
         1},
        {"a folder is replaced by another real folder",
         [](const QString& root, const QString&) {
             // The new a holds fresh copies with the same names and bytes. Neither they nor the
             // moved originals are deleted, and the two originals count as changed.
             ASSERT_TRUE(renamePath(root + "/a", root + "/a.moved"));
             writeFile(root + "/a/._1.jpg", appleDouble());
             writeFile(root + "/a/b/._2.jpg", appleDouble());
         },
         {"card", "card/a", "card/a.moved", "card/a.moved/._1.jpg", "card/a.moved/b", "card/a.moved/b/._2.jpg",
          "card/a/._1.jpg", "card/a/b", "card/a/b/._2.jpg"},
         1,
         2},
        {"the chosen folder itself becomes a link: the folder scanned is cleaned where it went",
         [](const QString& root, const QString& outside) {
             // The cleaner keeps working in the folder it scanned, now card.moved, so all three go
             // with none changed. Meanwhile card is a link to outside, which stays untouched.
             ASSERT_TRUE(renamePath(root, root + ".moved"));
             ASSERT_TRUE(linkPath(outside, root));
         },
         {"card", "card.moved", "card.moved/a", "card.moved/a/b"},
         3,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString root = dir.filePath("card");
        const QString outside = dir.filePath("outside");
        // The tree and outside start identical, so a deletion that wandered outside would find a
        // file of a matching name to remove.
        for (const QString& base : {root, outside}) {
            writeFile(base + "/._0.jpg", appleDouble());
            writeFile(base + "/a/._1.jpg", appleDouble());
            writeFile(base + "/a/b/._2.jpg", appleDouble());
        }
        // Outside as a link makes it look from the tree's "a" and "a/b".
        writeFile(outside + "/._1.jpg", appleDouble());
        writeFile(outside + "/b/._2.jpg", appleDouble());
        // Taken after all setup, so the expectation allows no change outside at all.
        const auto outsideBefore = snapshot(outside);

        WorkControl control;
        // The swap runs once, when the cleaner first sets its label after listing the three
        // companions.
        BetweenScanAndDeletion sink([&] { c.swap(root, outside); });
        const DotFileCleaner::Report report = DotFileCleaner::run(root, control, sink);
        EXPECT_EQ(snapshot(outside), outsideBefore);
        EXPECT_EQ(report.found, 3);
        EXPECT_EQ(report.deleted, c.deleted);
        EXPECT_EQ(report.changed, c.changed);
        EXPECT_EQ(report.failed, 0);
        QStringList left;
        // snapshot keys come sorted and each case lists left in that order. Outside entries are
        // skipped because the comparison above covers them.
        for (const QString& path : snapshot(dir.path()).keys())
            if (!path.startsWith("outside"))
                left << path;
        EXPECT_EQ(left, c.left);
    }
}

TEST(DotFileCleaner, ACompanionChangedAfterTheScanIsKeptAndToldApart)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("card");
    // Seven companions; the step below gives each a different change, except ._same.jpg.
    for (const char* name : {"._same.jpg", "._grown.jpg", "._touched.jpg", "._replaced.jpg", "._linked.jpg",
                             "._gone.jpg", "._unreadable.jpg"})
        writeFile(root + "/" + name, appleDouble());
    writeFile(dir.filePath("outside/._linked.jpg"), appleDouble());
    const auto outsideBefore = snapshot(dir.filePath("outside"));
    const auto path = [&](const char* name) { return QFile::encodeName(root + "/" + name); };

    OwnerPermissions owner; // so that root, too, cannot read the unreadable one
    WorkControl control;
    BetweenScanAndDeletion sink([&] {
        QFile grown(root + "/._grown.jpg");
        ASSERT_TRUE(grown.open(QIODevice::Append));
        grown.write("more");
        grown.close();
        struct stat st {};
        ASSERT_EQ(::stat(path("._touched.jpg"), &st), 0);
        // Only the modification time moves back, by 60 seconds; the size and bytes stay the same.
        const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 60, st.st_mtim.tv_nsec}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path("._touched.jpg"), times, 0), 0);
        // The same bytes under the same name, with the same times, in another file.
        writeFile(root + "/replacement", appleDouble());
        ASSERT_EQ(::stat(path("._replaced.jpg"), &st), 0);
        const timespec same[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path("replacement"), same, 0), 0);
        // Puts a different file under the companion's name in one step.
        ASSERT_TRUE(renamePath(root + "/replacement", root + "/._replaced.jpg"));
        ASSERT_TRUE(QFile::remove(root + "/._linked.jpg"));
        ASSERT_TRUE(linkPath(dir.filePath("outside/._linked.jpg"), root + "/._linked.jpg"));
        ASSERT_TRUE(QFile::remove(root + "/._gone.jpg"));
        // Mode 0 makes the file unreadable to its owner. With OwnerPermissions alive, this also
        // holds when running as root.
        ASSERT_EQ(::chmod(path("._unreadable.jpg"), 0), 0);
    });
    const DotFileCleaner::Report report = DotFileCleaner::run(root, control, sink);
    ::chmod(path("._unreadable.jpg"), 0644);
    // Of the seven, ._same.jpg is deleted, the grown, touched, replaced and linked ones count as
    // changed, ._gone.jpg as gone, and the unreadable one as failed. Its mode was restored just
    // before, so the snapshots below can read it.
    EXPECT_EQ(report.found, 7);
    EXPECT_EQ(report.deleted, 1);
    EXPECT_EQ(report.changed, 4);
    EXPECT_EQ(report.gone, 1);
    EXPECT_EQ(report.failed, 1);
    // Everything remains except the deleted companion and the one that vanished, and the link
    // stays as well.
    EXPECT_EQ(snapshot(root).keys(),
              (QStringList{"._grown.jpg", "._linked.jpg", "._replaced.jpg", "._touched.jpg", "._unreadable.jpg"}));
    EXPECT_EQ(snapshot(dir.filePath("outside")), outsideBefore);
}

TEST(DotFileCleaner, ATreeDeeperThanAnyPathIsCleanedWithAFewDescriptors)
{
    // 40 levels of a 200-byte name: paths of 8000 bytes, twice what the system
    // resolves, and more folders on the way than the descriptors left below.
    QTemporaryDir dir;
    const QString root = dir.filePath("card");
    QDir().mkpath(root);
    constexpr int depth = 40;
    const QByteArray d(200, 'd');
    // create makes each missing level. The bottom descriptor serves only to check that all forty
    // levels exist.
    const int bottom = openChain(root, d, depth, true);
    ASSERT_GE(bottom, 0);
    ::close(bottom);
    const QByteArray bytes = appleDouble();
    // A companion and a photo are placed at the top, the middle and the bottom of the chain,
    // giving three companions to find.
    for (int level : {1, 20, depth}) {
        const int fd = openChain(root, d, level);
        ASSERT_GE(fd, 0);
        for (const char* name : {"._p.jpg", "p.jpg"}) {
            const int file = ::openat(fd, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_EQ(::write(file, bytes.constData(), size_t(bytes.size())), bytes.size());
            ::close(file);
        }
        ::close(fd);
    }

    // Room for a few more descriptors than the process holds now.
    int open = 0;
    // The count also includes ".", ".." and the descriptor opendir itself holds, so the limit
    // leaves a little more room than the eight added.
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (::readdir(fds))
            ++open;
        ::closedir(fds);
    }
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit tight = before;
    // Only the soft limit is lowered, so the setrlimit after the run can raise it back.
    tight.rlim_cur = rlim_t(open + 8);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    WorkControl control;
    SilentSink sink;
    const DotFileCleaner::Report report = DotFileCleaner::run(root, control, sink);
    ::setrlimit(RLIMIT_NOFILE, &before);

    // The limit was restored right after the run, so later tests get the old limit back whatever
    // these checks find.
    EXPECT_EQ(report.found, 3);
    EXPECT_EQ(report.deleted, 3);
    EXPECT_EQ(report.failed, 0);
    EXPECT_EQ(report.unreadableFolders, 0);
    // Levels 1 and 20 keep the next folder and the photo, with the 200-byte 'd' name sorted ahead
    // of p.jpg. The bottom keeps only its photo.
    EXPECT_EQ(namesInChain(root, d, 1), (QByteArrayList{d, "p.jpg"}));
    EXPECT_EQ(namesInChain(root, d, 20), (QByteArrayList{d, "p.jpg"}));
    EXPECT_EQ(namesInChain(root, d, depth), (QByteArrayList{"p.jpg"}));
    // Removed through descriptors, since the chain's full paths are longer than the system
    // resolves at once.
    removeChain(root, d, depth);
}
