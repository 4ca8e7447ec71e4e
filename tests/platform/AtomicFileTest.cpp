#include "common/TestSupport.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AtomicFile, ReplacesWholeOrLeavesTheOldFile)
{
    // A write that stays in the file's buffer until commit (small) and one that reaches the
    // disk at once (large): on a disk that takes neither, both fail and the old file stays.
    const struct { const char* label; qsizetype size; } cases[] = {{"small", 200}, {"large", 256 * 1024}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        ASSERT_TRUE(AtomicFile::write(path, "old")) << c.label;
        const QByteArray data(c.size, 'x');
        bool written = true;
        QString error;
        {
            TestSupport::FileSizeLimit limit(64);
            ASSERT_TRUE(limit.active());
            written = AtomicFile::write(path, data, &error);
        }
        EXPECT_FALSE(written) << c.label;
        EXPECT_FALSE(error.isEmpty()) << c.label;
        EXPECT_EQ(readAll(path), QByteArray("old")) << c.label;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.txt")})
            << c.label;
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

} // namespace
