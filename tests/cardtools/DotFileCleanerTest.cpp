#include "CardToolsTestSupport.h"
#include "cardtools/CardToolSink.h"
#include "cardtools/DotFileCleaner.h"
#include "cardtools/WorkControl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    ASSERT_TRUE(QFile::link(outside, root + "/link"));
    ASSERT_TRUE(QFile::link(outside + "/._x.jpg", root + "/._linked.jpg"));
    writeFile(root + "/e.jpg", "photo e");
    QDir().mkpath(root + "/._e.jpg");
    writeFile(root + "/f.jpg", "photo f");
    writeFile(root + "/._f.jpg", "a picture's own bytes, not a companion");
    writeFile(root + "/._", appleDouble());
    const auto outsideBefore = snapshot(outside);

    WorkControl control;
    SilentSink sink;
    const DotFileCleaner::Report report = DotFileCleaner::run(root, control, sink);
    EXPECT_FALSE(report.stopped);
    EXPECT_EQ(report.found, 5);
    EXPECT_EQ(report.deleted, 5);
    EXPECT_EQ(report.failed, 0);

    QStringList left = snapshot(root).keys();
    QStringList expected = {".DS_Store", ".dots", ".dots/d.jpg", "._", "._e.jpg", "._f.jpg", "._linked.jpg",
                                  "Album", "Album/deeper", "Album/n.jpg", "a.jpg", "b.jpg", "e.jpg", "f.jpg", "link"};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(snapshot(outside), outsideBefore);
}

TEST(DotFileCleaner, ProgressCountsTheCompanionsAndAStopDeletesNothingMore)
{
    QTemporaryDir dir;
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
            if (stopAfterFirst)
                stopAfterFirst->stop();
        }
    } sink;
    WorkControl control;
    sink.stopAfterFirst = &control;
    const DotFileCleaner::Report report = DotFileCleaner::run(dir.path(), control, sink);
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.deleted, 1);
    EXPECT_EQ(sink.calls, (QStringList{"Deleting files...", "maximum 2", "value 0"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"._2.jpg", "._3.jpg"}));

    WorkControl stopped;
    stopped.stop();
    EXPECT_TRUE(DotFileCleaner::run(dir.path(), stopped, sink).stopped);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
