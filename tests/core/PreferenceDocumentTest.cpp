/*
 * Tests for PreferenceDocument, a per-application key/value store kept in one ciphered file. Each
 * test points XDG_DATA_HOME at its own temporary folder, so the store's file lands at
 * <temp>/Corvano/app.pref and no test sees another's data. The tests decipher that file
 * independently to check its format and read it back through fresh stores. They also feed in
 * damaged or oversized files, and make saves fail through a file-size limit, a held lock or a
 * blocked folder, checking that the old file stays whole and the store stays dirty. Two tests run
 * this binary again as a child to share the file between processes.
 */
#include "core/PreferenceDocument.h"
#include "common/TestSupport.h"
#include "core/PreferenceKeys.h"
#include "platform/Cipher.h"
#include "platform/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <stdio.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Every store in these tests uses this key, and the tests decipher files with it; a file ciphered
// with any other key reads as damaged.
const QByteArray kKey = QByteArrayLiteral("test key bytes");

// A file that cannot be opened gives an empty array, so a missing file and a zero-byte file
// compare the same here.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper on failure; the calling test carries
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test gets its own application-data folder.
class Preferences : public ::testing::Test {
protected:
    // The old value is kept for TearDown, and the variable is changed before any store in the test
    // is made, so every store resolves its folder inside m_dir.
    void SetUp() override
    {
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldData); }
    // The store's file is expected in the folder named by the first constructor argument, with the
    // second argument plus ".pref" as its name.
    QString prefPath() const { return m_dir.filePath(QStringLiteral("Corvano/app.pref")); }
    // A new store on each call; tests use one to read back what another store saved, as a later
    // start of the program would.
    PreferenceDocument store() const
    {
        return PreferenceDocument(QStringLiteral("Corvano"), QStringLiteral("app"), kKey);
    }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir m_dir;
    QByteArray m_oldData;
};

TEST_F(Preferences, FileIsRc4OfBase64LinesJoinedByCarriageReturns)
{
    PreferenceDocument prefs = store();
    EXPECT_EQ(prefs.filePath(), prefPath());
    // Passing true saves at once, so the store is clean afterwards; the key is stored trimmed and
    // lower-cased, as the first deciphered line shows.
    ASSERT_TRUE(prefs.setPreference(QStringLiteral("  JJMEMS89J87302 "), QStringLiteral("1"), true));
    EXPECT_FALSE(prefs.isDirty());

    // Deciphered independently of the store.
    const QByteArray plain = Cipher::rc4(kKey, readFile(prefPath()));
    // The plaintext is the base64 key, a carriage return, then the base64 value; exactly two parts
    // means no separator is written after the last line.
    const QList<QByteArray> lines = plain.split('\r');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(QByteArray::fromBase64(lines[0]), QByteArray("jjmems89j87302"));
    EXPECT_EQ(QByteArray::fromBase64(lines[1]), QByteArray("1"));
    // PreferenceKeys::kMeasurementUnit names the key set above, despite its different spelling
    // there.
    EXPECT_EQ(prefs.getPreference(QLatin1String(PreferenceKeys::kMeasurementUnit)), QStringLiteral("1"));
}

TEST_F(Preferences, EveryValueSurvivesASaveAndALoad)
{
    // The value holds a carriage return (the file's own separator), a control character, non-Latin
    // letters and punctuation; encoding each line in base64 keeps them from splitting an entry.
    const QString awkward = QStringLiteral("line\rbreak \x01 and \u00e9\u4e2d ,;");
    {
        PreferenceDocument prefs = store();
        // A null value still makes an entry: it exists after loading, with an empty value.
        prefs.setPreference(QStringLiteral("empty"), QString(), false);
        prefs.setPreference(QStringLiteral("awkward"), awkward, false);
        // The two keys differ only in case, so the second call replaces the first entry rather
        // than adding one.
        prefs.setPreference(QStringLiteral("Twice"), QStringLiteral("first"), false);
        prefs.setPreference(QStringLiteral("twice"), QStringLiteral("second"), false);
        EXPECT_TRUE(prefs.isDirty());
        EXPECT_FALSE(QFile::exists(prefPath())); // not saved yet
        ASSERT_TRUE(prefs.savePreferences());
        const QByteArray first = readFile(prefPath());
        // Saving the same entries twice gives the same bytes, so entry order and ciphered output
        // do not vary from one save to the next.
        ASSERT_TRUE(prefs.savePreferences());
        EXPECT_EQ(readFile(prefPath()), first); // byte-identical
    }
    PreferenceDocument again = store();
    // Lookups ignore case, like the setters.
    EXPECT_TRUE(again.preferenceExists(QStringLiteral("EMPTY")));
    EXPECT_EQ(again.getPreference(QStringLiteral("empty")), QString());
    EXPECT_EQ(again.getPreference(QStringLiteral("awkward")), awkward);
    EXPECT_EQ(again.getPreference(QStringLiteral("TWICE")), QStringLiteral("second"));
    // A missing key also gives an empty string, the same as the stored empty value; only
    // preferenceExists tells the two apart.
    EXPECT_EQ(again.getPreference(QStringLiteral("never set")), QString());
    EXPECT_FALSE(again.preferenceExists(QStringLiteral("never set")));
    EXPECT_FALSE(again.isDirty());
}

TEST_F(Preferences, EmptyStoreSavesAZeroByteFile)
{
    PreferenceDocument prefs = store();
    prefs.setPreference(QStringLiteral("x"), QStringLiteral("y"), false);
    // Assigning a fresh store drops the unsaved entry, so the store saved below has none.
    prefs = store(); // nothing was saved
    // With no entries there is nothing to encode and no separator to write, so the ciphered file
    // is zero bytes long.
    ASSERT_TRUE(prefs.savePreferences());
    EXPECT_EQ(QFileInfo(prefPath()).size(), 0);
    EXPECT_FALSE(store().preferenceExists(QStringLiteral("x")));
}

TEST_F(Preferences, DamagedFilesGiveAnEmptyStoreAndAreKeptUntilASave)
{
    // No store has saved yet, so the folder must be made before the damaged files are written.
    QDir().mkpath(QFileInfo(prefPath()).absolutePath());
    // Builds a file the way the store writes one: base64 fields joined by carriage returns, then
    // ciphered with kKey.
    auto lines = [](const QList<QByteArray>& l) { return Cipher::rc4(kKey, l.join('\r')); };
    const QByteArray a = QByteArray("a").toBase64(), one = QByteArray("1").toBase64();
    // entries is how many of "a" and "b" load from each file. An odd line count, one line that is
    // not base64, or the wrong key rejects the whole file rather than the bad part. In the last
    // case, 800 KiB of 'x' in base64 is 1,092,268 bytes (1,092,267 for the value plus one for the
    // key), above the 1,048,576 bytes of 1 MiB.
    const struct {
        const char* label;
        QByteArray bytes;
        int entries;
    } cases[] = {
        {"three lines", lines({a, one, a}), 0},
        {"four lines", lines({a, one, QByteArray("b").toBase64(), one}), 2},
        {"not base64", lines({"!!not base64!!", one}), 0},
        {"other key", Cipher::rc4("another key", lines({a, one})), 0},
        {"random bytes", QByteArray("\x00\xff\x10\x80garbage", 11), 0},
        // Well formed, but larger than any file of ours: not read at all.
        {"beyond 1 MiB", lines({a, one, QByteArray("big").toBase64(), QByteArray(800 * 1024, 'x').toBase64()}), 0},
    };
    for (const auto& c : cases) {
        writeFile(prefPath(), c.bytes);
        PreferenceDocument prefs = store();
        // "a" should load whenever any entry does, and "b" only for the four-line file.
        EXPECT_EQ(prefs.preferenceExists(QStringLiteral("a")), c.entries > 0) << c.label;
        EXPECT_EQ(prefs.preferenceExists(QStringLiteral("b")), c.entries > 1) << c.label;
        if (c.entries == 0) {
            // Nothing saved by the program on its own overwrites the damaged file.
            EXPECT_TRUE(prefs.savePreferences()) << c.label;
            // A save with nothing changed returns true and leaves the damaged bytes untouched.
            EXPECT_EQ(readFile(prefPath()), c.bytes) << c.label;
            // The first real change replaces the damaged file with one that a fresh store reads.
            ASSERT_TRUE(prefs.setPreference(QStringLiteral("new"), QStringLiteral("v"), true)) << c.label;
            EXPECT_EQ(store().getPreference(QStringLiteral("new")), QStringLiteral("v")) << c.label;
        }
    }
}

using TestSupport::FileSizeLimit;

TEST_F(Preferences, FailedSaveKeepsTheOldFileAndStaysDirty)
{
    PreferenceDocument prefs = store();
    ASSERT_TRUE(prefs.setPreference(QStringLiteral("k"), QStringLiteral("old"), true));
    const QByteArray before = readFile(prefPath());
    ASSERT_FALSE(before.isEmpty());
    // The value is 65,536 single-byte characters; in base64 that is 87,384 bytes, far beyond the
    // 4,096-byte limit below.
    const QString bigValue(64 * 1024, QLatin1Char('n'));
    bool saved = true;
    {
        // Room for the lock file and more than the old file, not for the new one.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        // The limit's scope ends at the closing brace, before any of the checks below.
        saved = prefs.setPreference(QStringLiteral("k"), bigValue, true);
    }
    EXPECT_FALSE(saved);
    // The failed save leaves a reason in lastError, and the change stays in memory.
    EXPECT_FALSE(prefs.lastError().isEmpty());
    EXPECT_TRUE(prefs.isDirty());
    EXPECT_EQ(readFile(prefPath()), before);
    EXPECT_EQ(store().getPreference(QStringLiteral("k")), QStringLiteral("old"));
    // No half-written file is left beside it.
    const QStringList left = QDir(QFileInfo(prefPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("app.pref")});

    // Once the disk takes it again, the same store saves.
    EXPECT_TRUE(prefs.savePreferences());
    EXPECT_FALSE(prefs.isDirty());
    // The retry writes the value kept in memory since the failed save, with no new setPreference
    // call.
    EXPECT_EQ(store().getPreference(QStringLiteral("k")), bigValue);
}

TEST_F(Preferences, SaveWaitsForAnotherWriterAndGivesUpWithTheOldFileWhole)
{
    PreferenceDocument prefs = store();
    ASSERT_TRUE(prefs.setPreference(QStringLiteral("k"), QStringLiteral("old"), true));
    const QByteArray before = readFile(prefPath());
    // The store's lock file is its file path plus ".lock"; taking a lock at that path makes the
    // store see another writer.
    QLockFile otherWriter(prefPath() + QStringLiteral(".lock"));
    // A timeout of 0 tries once without waiting.
    ASSERT_TRUE(otherWriter.tryLock(0));
    // The save gives up while the lock is held: it returns false and keeps the change in memory.
    EXPECT_FALSE(prefs.setPreference(QStringLiteral("k"), QStringLiteral("new"), true));
    EXPECT_TRUE(prefs.isDirty());
    EXPECT_EQ(readFile(prefPath()), before);
    otherWriter.unlock();
    EXPECT_TRUE(prefs.savePreferences()); // a later save tries again
    EXPECT_EQ(store().getPreference(QStringLiteral("k")), QStringLiteral("new"));
}

TEST_F(Preferences, FailedSaveIntoAFolderThatIsAFile)
{
    // Works for root too: the folder of the file is a plain file.
    QFile::remove(m_dir.filePath(QStringLiteral("Blocked")));
    writeFile(m_dir.filePath(QStringLiteral("Blocked")), "not a folder");
    // The first argument names the folder, and that folder is the plain file written above, so
    // neither the folder nor the preferences file can be made.
    PreferenceDocument prefs(QStringLiteral("Blocked"), QStringLiteral("app"), kKey);
    EXPECT_FALSE(prefs.setPreference(QStringLiteral("k"), QStringLiteral("v"), true));
    EXPECT_TRUE(prefs.isDirty());
    // The plain file in the folder's place keeps its bytes.
    EXPECT_EQ(readFile(m_dir.filePath(QStringLiteral("Blocked"))), QByteArray("not a folder"));
}

// Only a lock another writer holds is waited for and called "in use"; anything else that
// keeps the lock from being made is reported at once (no wait for the other writer) in the
// system's words, with the preferences folder left as it was. All of these fail for root too;
// a read-only folder is refused by the system itself at once and not retried, but root cannot
// be refused one here.
TEST_F(Preferences, ALockThatCannotBeMadeSaysWhyAndOnlyAHeldLockIsWaitedFor)
{
    // Kept outside the lambdas so the lock from the first case stays held until it is reset at the
    // end of its pass through the loop.
    std::unique_ptr<QLockFile> otherWriter;
    // Each case's name is also its application folder. block breaks the way to the lock after a
    // first good save, and reason is the exact text expected in lastError.
    struct Case {
        QString name;
        std::function<void(const QString& folder, const QString& lockPath)> block;
        QString reason;
    };
    const Case cases[] = {
        {QStringLiteral("held by another writer"),
         [&](const QString&, const QString& lockPath) {
             otherWriter = std::make_unique<QLockFile>(lockPath);
             ASSERT_TRUE(otherWriter->tryLock(0));
         },
         QStringLiteral("The preferences file is in use.")},
        {QStringLiteral("a folder at the lock path"),
         [](const QString&, const QString& lockPath) { ASSERT_TRUE(QDir().mkdir(lockPath)); },
         SystemError::text(EISDIR)},
        {QStringLiteral("a link to nowhere at the lock path"),
         [](const QString& folder, const QString& lockPath) {
             // The link points into a name that does not exist, so following it to make the lock
             // fails with ENOENT.
             ASSERT_TRUE(QFile::link(QDir(folder).filePath(QStringLiteral("gone")), lockPath));
         },
         SystemError::text(ENOENT)},
        // The lock's folder is the preferences folder: a file in its place is found before the lock.
        {QStringLiteral("a file where the folder goes"),
         [](const QString& folder, const QString&) {
             // Removes the whole folder, including the app.pref from the first save, and writes a
             // plain file where the folder was.
             ASSERT_TRUE(QDir(folder).removeRecursively());
             writeFile(folder, "not a folder");
         },
         SystemError::text(EEXIST)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The same path the store builds from its first argument under m_dir.
        const QString folder = m_dir.filePath(c.name);
        PreferenceDocument prefs(c.name, QStringLiteral("app"), kKey);
        // This first save makes the folder and file that the case then blocks.
        ASSERT_TRUE(prefs.setPreference(QStringLiteral("k"), QStringLiteral("old"), true));
        c.block(folder, prefs.filePath() + QStringLiteral(".lock"));
        // Every name in the folder with its contents, or the file in its place.
        const auto contents = [&folder] {
            if (!QFileInfo(folder).isDir())
                return readFile(folder);
            QByteArray all;
            for (const QString& name :
                 QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                all += name.toUtf8() + ": " + readFile(QDir(folder).filePath(name)) + "\n";
            return all;
        };
        const QByteArray before = contents();

        EXPECT_FALSE(prefs.setPreference(QStringLiteral("k"), QStringLiteral("new"), true));
        EXPECT_EQ(prefs.lastError(), c.reason);
        EXPECT_TRUE(prefs.isDirty());
        EXPECT_EQ(contents(), before);
        // Releases the held lock before the next case; for the other cases the pointer is already
        // empty.
        otherWriter.reset();
    }
}

TEST_F(Preferences, TypedPreferencesKeepStoredValues)
{
    PreferenceDocument prefs = store();
    int32_t number = 0;
    // With no entry, the default is stored as text and written to the variable; passing false
    // saves nothing, so no file exists yet.
    prefs.addIntegerPreference(QStringLiteral("n"), number, 5, false);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(prefs.getPreference(QStringLiteral("n")), QStringLiteral("5"));
    EXPECT_FALSE(QFile::exists(prefPath()));
    prefs.setPreference(QStringLiteral("n"), QStringLiteral("7"), false);
    // An entry that exists wins over the default.
    prefs.addIntegerPreference(QStringLiteral("n"), number, 5, false);
    EXPECT_EQ(number, 7);

    bool flag = true;
    // Once an entry exists, the default of true is ignored, and each of these texts, upper-case
    // TRUE included, reads as false.
    for (const char* text : {"yes", "1", "TRUE"}) {
        prefs.setPreference(QStringLiteral("b"), QString::fromLatin1(text), false);
        prefs.addBooleanPreference(QStringLiteral("b"), flag, true, false);
        EXPECT_FALSE(flag) << text;
    }
    prefs.addBooleanPreference(QStringLiteral("b2"), flag, true, false);
    EXPECT_TRUE(flag);
    // A default for a missing boolean is stored as the word "true".
    EXPECT_EQ(prefs.getPreference(QStringLiteral("b2")), QStringLiteral("true"));

    QColor colour;
    prefs.addColorPreference(QStringLiteral("c"), colour, QColor(0, 127, 255), false);
    // A colour is stored as its red, green and blue values in decimal, separated by spaces.
    EXPECT_EQ(prefs.getPreference(QStringLiteral("c")), QStringLiteral("0 127 255"));
    EXPECT_EQ(colour, QColor(0, 127, 255));

    double value = 0;
    prefs.addDoublePreference(QStringLiteral("d"), value, 2.54, false);
    EXPECT_EQ(value, 2.54);
    QString text;
    // The last call passes true, so one save writes every entry set so far, and a fresh store can
    // read "s".
    prefs.addStringPreference(QStringLiteral("s"), text, QStringLiteral("hello"), true);
    EXPECT_EQ(text, QStringLiteral("hello"));
    EXPECT_EQ(store().getPreference(QStringLiteral("s")), QStringLiteral("hello"));
}

// Run by the test below in a second process.
TEST_F(Preferences, ChildProcessReadsAndWrites)
{
    // The parent sets this variable, so a normal run of the suite skips this test.
    if (qEnvironmentVariableIsEmpty("CORVANO_PREFS_CHILD_DATA"))
        GTEST_SKIP() << "runs only as the child of the round-trip test";
    // The child's own SetUp pointed at a new empty folder; this switches it to the parent's folder
    // before the store is made.
    qputenv("XDG_DATA_HOME", qgetenv("CORVANO_PREFS_CHILD_DATA"));
    PreferenceDocument prefs = store();
    // The parent stored the key in mixed case; the lookup ignores case, and the carriage return in
    // the value survives.
    ASSERT_EQ(prefs.getPreference(QStringLiteral("from parent")), QStringLiteral("p\rarent"));
    ASSERT_TRUE(prefs.setPreference(QStringLiteral("from child"), QStringLiteral("child"), true));
}

TEST_F(Preferences, RoundTripBetweenProcesses)
{
    ASSERT_TRUE(store().setPreference(QStringLiteral("From Parent"), QStringLiteral("p\rarent"), true));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Tells the child test which folder to use and lets it run instead of skipping.
    env.insert(QStringLiteral("CORVANO_PREFS_CHILD_DATA"), m_dir.path());
    // The offscreen platform lets the child start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // Runs this same test binary, filtered to the child test alone.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Preferences.ChildProcessReadsAndWrites")});
    // waitForFinished takes milliseconds, so the child gets up to 60 seconds.
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    EXPECT_EQ(store().getPreference(QStringLiteral("from child")), QStringLiteral("child"));
    // The parent's entry survives the child's save, so the child loaded the whole file before
    // writing it back.
    EXPECT_EQ(store().getPreference(QStringLiteral("from parent")), QStringLiteral("p\rarent"));
}

} // namespace

// The preferences file swapped for a pipe, and back, while the store reads it at start-up: a
// check of the name followed by an open would meet the pipe between the two sooner or later and
// wait for a writer forever. A watchdog fails the test and releases the pipe instead of hanging.
TEST_F(Preferences, AFileSwappedForAPipeNeverKeepsTheStartWaiting)
{
    {
        // The inner scope ends the first store once it has saved, leaving a real file to swap.
        PreferenceDocument prefs = store();
        ASSERT_TRUE(prefs.setPreference(QStringLiteral("a"), QStringLiteral("1"), true));
    }
    const QByteArray file = QFile::encodeName(prefPath());
    const QByteArray pipe = QFile::encodeName(m_dir.filePath(QStringLiteral("pipe")));
    // Makes a named pipe beside the preferences folder for the swapper to exchange with the file.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    std::atomic<bool> stop{false};
    // RENAME_EXCHANGE swaps the two names in one step, so at any moment app.pref is either the
    // real file or the pipe, over and over.
    std::thread swapper([&] {
        while (!stop)
            ::renameat2(AT_FDCWD, file.constData(), AT_FDCWD, pipe.constData(), RENAME_EXCHANGE);
    });
    // A non-blocking write-only open of a pipe succeeds only while some reader has it open, and
    // closing it gives that reader end of file. This frees a load stuck on the pipe; on the
    // regular file it opens without truncating and does nothing.
    const auto release = [&] {
        for (const QByteArray& name : {file, pipe}) {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    };
    // Counts loads that found "a", meaning the store read the real file and not the pipe.
    int loaded = 0;
    bool prompt = true;
    // Up to 300 loads, stopping at the first one that takes more than 10 seconds.
    for (int i = 0; prompt && i < 300; ++i) {
        std::promise<bool> done;
        std::future<bool> finished = done.get_future();
        std::thread reader([&] { done.set_value(store().preferenceExists(QStringLiteral("a"))); });
        // prompt turns false if this load did not finish within 10 seconds.
        prompt = finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // A stuck reader is released every 100 ms until it finishes, so it can be joined and the
        // test reports instead of hanging.
        while (finished.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            release();
        reader.join();
        loaded += finished.get() ? 1 : 0;
    }
    stop = true;
    swapper.join();
    EXPECT_TRUE(prompt) << "waited on the pipe after " << loaded << " loads";
}
