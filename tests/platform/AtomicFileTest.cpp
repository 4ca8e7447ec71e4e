/*
 * Checks AtomicFile's write and replaceIn. A write either replaces the whole file, or fails with
 * an error text and leaves the old content with no other file beside it; this holds both when a
 * file-size limit makes the write fail and when the folder is missing. replaceIn works inside a
 * folder given as an open descriptor. It puts a plain file under the name rather than writing
 * through a symbolic link, whatever the link points to. It refuses a folder under the name.
 */
#include "platform/AtomicFile.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AtomicFile, ReplacesWholeOrLeavesTheOldFile)
{
    // A write that stays in the file's buffer until commit (small) and one that reaches the
    // disk at once (large): on a disk that takes neither, both fail and the old file stays.
    const struct {
        const char* label;
        // 256 KiB, against the 200-byte case.
        qsizetype size;
    } cases[] = {{"small", 200}, {"large", 256 * 1024}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        ASSERT_TRUE(AtomicFile::write(path, "old")) << c.label;
        const QByteArray data(c.size, 'x');
        bool written = true;
        QString error;
        {
            // The 64-byte limit lasts only for this block, so the checks and the final write run
            // without it. active() is asserted so that a limit that could not be set does not let
            // the case pass unchecked.
            TestSupport::FileSizeLimit limit(64);
            ASSERT_TRUE(limit.active());
            written = AtomicFile::write(path, data, &error);
        }
        EXPECT_FALSE(written) << c.label;
        EXPECT_FALSE(error.isEmpty()) << c.label;
        EXPECT_EQ(readAll(path), QByteArray("old")) << c.label;
        // Hidden names are listed too, so a leftover temporary file beside the target would show
        // up here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.txt")})
            << c.label;
        // The same bytes with no limit go through, so the earlier failure came from the limit.
        ASSERT_TRUE(AtomicFile::write(path, data)) << c.label;
        EXPECT_EQ(readAll(path), data) << c.label;
    }
}

TEST(AtomicFile, MissingFolderIsAnError)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(AtomicFile::write(dir.filePath(QStringLiteral("no/such/out.txt")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AtomicFile, ReplacingANameNeverWritesThroughIt)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("target"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/folder")));
    ASSERT_TRUE(AtomicFile::write(elsewhere + QStringLiteral("/photo.jpg"), "the original"));
    ASSERT_TRUE(AtomicFile::write(folder + QStringLiteral("/old.jpg"), "old"));
    const struct {
        const char* name;
        QString linkTo; // empty: no link
    } cases[] = {
        {"new.jpg", {}},
        {"old.jpg", {}},
        {"to-a-file.jpg", elsewhere + QStringLiteral("/photo.jpg")},
        {"to-nothing.jpg", elsewhere + QStringLiteral("/created.jpg")},
        {"to-a-folder.jpg", elsewhere + QStringLiteral("/folder")},
    };
    // replaceIn takes names relative to this folder descriptor; it is closed at the end of the
    // test.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (const auto& c : cases) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
        // The link is made before replaceIn, so the name starts out as a link to a file, to
        // nothing or to a folder.
        if (!c.linkTo.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.linkTo, path)) << c.name;
        }
        QString error;
        EXPECT_TRUE(AtomicFile::replaceIn(fd, QLatin1String(c.name), "new bytes", &error)) << c.name;
        EXPECT_TRUE(error.isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << c.name;
        EXPECT_EQ(readAll(path), QByteArray("new bytes")) << c.name;
    }
    // Every link target is untouched: the original bytes stay, no file is created behind the
    // dangling link, and the folder is still a folder.
    EXPECT_EQ(readAll(elsewhere + QStringLiteral("/photo.jpg")), QByteArray("the original"));
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/created.jpg")));
    EXPECT_TRUE(QFileInfo(elsewhere + QStringLiteral("/folder")).isDir());

    // A write the disk does not take leaves the name as it was, and nothing beside it.
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/photo.jpg"), folder + QStringLiteral("/kept.jpg")));
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QString error;
    {
        TestSupport::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(AtomicFile::replaceIn(fd, QStringLiteral("kept.jpg"), QByteArray(4096, 'x'), &error));
    }
    // The error carries the system's message for the write that went over the limit.
    EXPECT_EQ(error, QStringLiteral("File too large"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/kept.jpg")).isSymLink());
    // The listing matches the one taken before, so the failed write left no temporary file behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // A folder under the name is not replaced.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/busy.jpg")));
    EXPECT_FALSE(AtomicFile::replaceIn(fd, QStringLiteral("busy.jpg"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/busy.jpg")).isDir());
    ::close(fd);
}

} // namespace
