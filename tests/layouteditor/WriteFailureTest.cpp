// The three places a user saves from (the layout editor, the preferences, the converter's
// pictures), each where the write cannot succeed: a read-only folder, a file-size limit, a full
// disk. The message names the system's reason, and the old files stay whole.
#include "LayoutEditorFixture.h"

#include "common/TestSupport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

namespace {

enum class Condition { ReadOnlyFolder, FileSizeLimit, FullDisk };

const QByteArray kKey = QByteArrayLiteral("0123456789abcdefghijklmn");
const QByteArray kOldLayout = QByteArrayLiteral("NAKeep\rPW8.5\rPH11");

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// What the system says to a new file in folder (the reason every writer there must give).
QString refusalIn(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("probe")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return systemText(errno);
    ::close(fd);
    ::unlink(path.constData());
    return QString();
}

// A small file system of its own, filled to the last byte; only where mounting is allowed.
class FullDisk {
public:
    explicit FullDisk(const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=512k") == 0;
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    void fill()
    {
        const int fd = ::open((m_folder + "/filler").constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), block.size()) > 0) {}
        while (::write(fd, "f", 1) > 0) {}
        ::close(fd);
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

class WriteFailureTest : public LayoutEditorFixture, public ::testing::WithParamInterface<Condition> {
protected:
    QTemporaryDir m_root;
};

TEST_P(WriteFailureTest, EachWriterNamesTheSystemsReasonAndKeepsTheOldFile)
{
    ASSERT_TRUE(m_root.isValid());
    std::optional<FullDisk> disk;
    const QString root = m_root.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(root));
    if (GetParam() == Condition::FullDisk) {
        disk.emplace(root);
        if (!disk->mounted())
            GTEST_SKIP() << "no file system of its own can be mounted here";
    }
    // Each writer's folder, with what it wrote before.
    const QString layouts = QDir(root).filePath(QStringLiteral("layouts"));
    const QString card = QDir(root).filePath(QStringLiteral("card"));
    ASSERT_TRUE(QDir().mkpath(layouts) && QDir().mkpath(card));
    const QString layoutPath = QDir(layouts).filePath(QStringLiteral("Keep.lay"));
    writeBytes(layoutPath, kOldLayout);
    qputenv("XDG_DATA_HOME", QFile::encodeName(root));
    PreferenceDocument prefs(QStringLiteral("Corvano"), QStringLiteral("app"), kKey);
    ASSERT_TRUE(prefs.setPreference(QStringLiteral("k"), QStringLiteral("old"), true));
    const QString prefsPath = QDir(root).filePath(QStringLiteral("Corvano/app.pref"));
    const QByteArray oldPrefs = readBytes(prefsPath);
    const QString photos = m_root.filePath(QStringLiteral("photos"));
    TestSupport::writePhotos(photos, 3);

    // The condition, and the reason the system gives under it.
    std::vector<std::unique_ptr<TestSupport::LockedFolder>> locks;
    std::unique_ptr<TestSupport::FileSizeLimit> limit;
    QString reason;
    switch (GetParam()) {
    case Condition::ReadOnlyFolder:
        for (const QString& folder : {layouts, card, QDir(root).filePath(QStringLiteral("Corvano"))}) {
            locks.push_back(std::make_unique<TestSupport::LockedFolder>(folder));
            ASSERT_TRUE(locks.back()->locked()) << folder.toStdString();
        }
        reason = refusalIn(layouts);
        break;
    case Condition::FileSizeLimit:
        limit = std::make_unique<TestSupport::FileSizeLimit>(64);
        ASSERT_TRUE(limit->active());
        reason = systemText(EFBIG);
        break;
    case Condition::FullDisk:
        disk->fill();
        reason = systemText(ENOSPC);
        break;
    }
    ASSERT_FALSE(reason.isEmpty());

    // The layout editor's Save.
    // Longer than the file-size limit lets through.
    window->setLayout(QString::fromLatin1(kOldLayout
                                          + "\rLO1.00 1.00 2.00 2.00\rLO4.00 1.00 2.00 2.00"
                                            "\rLO1.00 4.00 2.00 2.00"));
    presenter.fileAnswers = {layoutPath};
    presenter.messageAnswers = {0}; // "Replace" the old layout
    EXPECT_FALSE(window->saveAction(true));
    ASSERT_EQ(presenter.messages.size(), 2);
    EXPECT_EQ(presenter.messages[1].message, QStringLiteral("The layout could not be saved."));
    EXPECT_EQ(presenter.messages[1].explanation.toStdString(), reason.toStdString());

    // The preferences' Save.
    EXPECT_FALSE(prefs.setPreference(QStringLiteral("k"), QStringLiteral("new"), true));
    EXPECT_EQ(prefs.lastError().toStdString(), reason.toStdString());

    // The converter's pictures: the run stops after the first few fail, and says why.
    const QString explanation = TestSupport::convertPhotos(photos, card);
    EXPECT_TRUE(explanation.startsWith(reason + QStringLiteral(". "))) << explanation.toStdString();

    limit.reset();
    locks.clear();
    EXPECT_EQ(readBytes(layoutPath), kOldLayout);
    EXPECT_EQ(readBytes(prefsPath), oldPrefs);
    EXPECT_TRUE(QDir(card).entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden).isEmpty());
    // Nothing half-written is left beside the old layout (the lock's own probe aside).
    QStringList left = QDir(layouts).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral(".probe"));
    EXPECT_EQ(left, QStringList{QStringLiteral("Keep.lay")});
}

INSTANTIATE_TEST_SUITE_P(Conditions, WriteFailureTest,
                         ::testing::Values(Condition::ReadOnlyFolder, Condition::FileSizeLimit, Condition::FullDisk),
                         [](const ::testing::TestParamInfo<Condition>& condition) {
                             switch (condition.param) {
                             case Condition::ReadOnlyFolder:
                                 return "ReadOnlyFolder";
                             case Condition::FileSizeLimit:
                                 return "FileSizeLimit";
                             case Condition::FullDisk:
                                 return "FullDisk";
                             }
                             return "";
                         });

} // namespace
