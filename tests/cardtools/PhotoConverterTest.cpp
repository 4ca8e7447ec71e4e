/*
 * Tests the photo converter end to end on real temporary folders. Each test fills a source tree
 * and runs PhotoConverter::run, mostly through the fixture's run helper. It then checks the
 * returned Report's counts and outcome, the numbered files left in the target, and usually that a
 * snapshot of the source tree is unchanged. Outputs are identified by sampling their centre pixel
 * against kColours, so every source photo is a solid fill of one listed colour. Some tests change
 * the surroundings of a run with links, bind mounts, permissions or the decoder's allocation
 * limit, and put the permissions and the limit back right after the run.
 */
#include "cardtools/PhotoConverter.h"
#include "CardToolsTestSupport.h"
#include "cardtools/CardToolSink.h"
#include "cardtools/WorkControl.h"
#include "platform/PictureOpener.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace CardToolsTest;
using PhotoConverter::Outcome;

namespace {

// Records what the conversion tells its window.
class RecordingSink : public CardToolSink {
public:
    // Each sink call is appended as one line of text in call order, so a test can compare the
    // whole conversation with a single list; the bool of barberPoleProgress shows as 1 or 0
    // through arg.
    QStringList calls;
    void setProgressLabel(const QString& text) override { calls << "label " + text; }
    void barberPoleProgress(bool on) override { calls << QString("barber %1").arg(on); }
    void setNumberField(int n) override { calls << QString("number %1").arg(n); }
    void setProgressbarMaximum(int n) override { calls << QString("maximum %1").arg(n); }
    void setProgressbarValue(int n) override { calls << QString("value %1").arg(n); }
};

// The index of a colour is its identity: tests give the i-th photo kColours[i] and expect colourOf
// to return i for its output, so the order of this table matters.
const QColor kColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};

// The colour a converted solid picture shows, as an index into kColours; -1 for none.
int colourOf(const QString& path)
{
    QImage image;
    if (!image.load(path, "jpeg"))
        return -1;
    // Only the centre pixel is sampled, and each channel may be up to 39 away from the listed
    // colour to absorb JPEG loss; for example, red decoded as (250, 6, 3) still gives index 0. The
    // five colours differ by 255 in some channel, so no pixel can match two of them.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    for (int i = 0; i < 5; ++i) {
        const QColor k = kColours[i];
        if (std::abs(c.red() - k.red()) < 40 && std::abs(c.green() - k.green()) < 40
            && std::abs(c.blue() - k.blue()) < 40)
            return i;
    }
    // Also the answer for a file that does not load as JPEG, such as a folder standing at an
    // output name.
    return -1;
}

QStringList outputs(const QString& folder)
{
    // Hidden entries and folders are included, and names are sorted, so leftover companions or
    // folders in the target show up in list comparisons.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class PhotoConverterTest : public ::testing::Test {
protected:
    // Declared first because the next three initialisers call dir.filePath; members are
    // initialised in declaration order.
    QTemporaryDir dir;
    QString src = dir.filePath("source");
    QString target = dir.filePath("target");
    QString outside = dir.filePath("outside");

    void SetUp() override
    {
        // Only source and target exist before a test; outside appears only where a test writes
        // into it.
        QDir().mkpath(src);
        QDir().mkpath(target);
    }
    PhotoConverter::Settings settings(int width = 16, int height = 12) const
    {
        // Three threads by default, so most tests exercise parallel conversion; frame size
        // defaults to 16 x 12.
        PhotoConverter::Settings s;
        s.root = src;
        s.target = target;
        s.picWidth = width;
        s.picHeight = height;
        s.threads = 3;
        return s;
    }
    // Each target is refused before anything is written, and the photo folder stays as it was.
    void expectRefusedInside(const QStringList& targets)
    {
        // One snapshot taken before all attempts, so a write left behind by any refused target
        // makes a later comparison fail.
        const auto before = snapshot(src);
        for (const QString& inside : targets) {
            PhotoConverter::Settings s = settings();
            s.target = inside;
            const PhotoConverter::Report report = run(s);
            EXPECT_EQ(report.outcome, Outcome::Failed) << inside.toStdString();
            EXPECT_EQ(report.message, QStringLiteral("The target folder is inside the photo folder."));
            EXPECT_EQ(report.written, 0);
            EXPECT_EQ(snapshot(src), before) << inside.toStdString();
        }
    }
    PhotoConverter::Report run(const PhotoConverter::Settings& s, RecordingSink* sink = nullptr)
    {
        // A fresh WorkControl per call, so the run is neither paused nor stopped; without a
        // caller's sink, the calls go to a local one and are dropped.
        WorkControl control;
        RecordingSink own;
        return PhotoConverter::run(s, control, sink ? *sink : own);
    }
};

} // namespace

TEST_F(PhotoConverterTest, AFolderTreeBecomesExactlyTheNumberedPicturesAndStaysUnchanged)
{
    writeFile(src + "/a.jpg", solidJpeg(32, 24, kColours[0]));
    writeFile(src + "/notes.txt", "not a picture");
    // Dot-named files at the root (.info, ._a.jpg) must not be listed, whereas the .hidden
    // folder's photo is; the folder named iphoto LIBRARY and the linked folder contribute nothing
    // to the counts below.
    writeFile(src + "/.info", solidJpeg(32, 24, kColours[4]));
    writeFile(src + "/._a.jpg", solidJpeg(32, 24, kColours[4]));
    writeFile(src + "/A/pa.jpg", solidJpeg(20, 30, kColours[1]));
    QImage blue(40, 20, QImage::Format_RGB32);
    blue.fill(kColours[2]);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "png");
    writeFile(src + "/B/pb.png", png);
    writeFile(src + "/.hidden/c.jpg", solidJpeg(16, 12, kColours[3]));
    writeFile(src + "/iphoto LIBRARY/b.jpg", solidJpeg(32, 24, kColours[4]));
    writeFile(outside + "/z.jpg", solidJpeg(32, 24, kColours[4]));
    ASSERT_TRUE(QFile::link(outside, src + "/link"));
    ASSERT_TRUE(makePipe(src + "/fifo"));
    const auto before = snapshot(src);

    RecordingSink sink;
    const PhotoConverter::Report report = run(settings(), &sink);

    // Listed in byte order, the root's files first, then the last folder first:
    // a.jpg, fifo, notes.txt, B/pb.png, A/pa.jpg, .hidden/c.jpg. The pipe is never opened.
    EXPECT_EQ(report.outcome, Outcome::Complete);
    // Six listed, four written: the two unreadable ones are the pipe and the text file, and
    // neither takes a number.
    EXPECT_EQ(report.listed, 6);
    EXPECT_EQ(report.written, 4);
    EXPECT_EQ(report.unreadable, 2);
    EXPECT_EQ(report.failedWrites, 0);
    EXPECT_EQ(outputs(target), (QStringList{"000000.jpg", "000001.jpg", "000002.jpg", "000003.jpg"}));
    // By list order: a.jpg is red (0), B/pb.png blue (2), A/pa.jpg green (1), .hidden/c.jpg yellow
    // (3).
    const int expected[] = {0, 2, 1, 3};
    for (int n = 0; n < 4; ++n) {
        const QString out = target + "/" + PhotoConverter::outputName(n);
        EXPECT_EQ(colourOf(out), expected[n]) << n;
        // Sources of 32 x 24, 20 x 30, 40 x 20 and 16 x 12 all come out at the 16 x 12 frame.
        EXPECT_EQ(QImage(out).size(), QSize(16, 12));
    }
    EXPECT_EQ(snapshot(src), before);

    // While scanning, the number field counts listed files up from 1 to 6. Then maximum is listed
    // minus one (5), and each file reports value k followed by the remaining count 6 - k - 1, so
    // value runs 0 to 5 while number falls from 6 to 0.
    const QStringList told = {"label Scanning for files...",
                              "barber 1",
                              "number 1",
                              "number 2",
                              "number 3",
                              "number 4",
                              "number 5",
                              "number 6",
                              "label Converting files...",
                              "barber 0",
                              "maximum 5",
                              "number 6",
                              "value 0",
                              "number 5",
                              "value 1",
                              "number 4",
                              "value 2",
                              "number 3",
                              "value 3",
                              "number 2",
                              "value 4",
                              "number 1",
                              "value 5",
                              "number 0"};
    EXPECT_EQ(sink.calls, told);
}

TEST_F(PhotoConverterTest, ATargetInsideOrEqualToTheSourceIsRefusedWithNothingWritten)
{
    writeFile(src + "/a.jpg", solidJpeg(32, 24, kColours[0]));
    QDir().mkpath(src + "/out");
    ASSERT_TRUE(QFile::link(src + "/out", dir.filePath("alias")));
    // The sub-folder, the source itself, a link to the sub-folder, and a path with .. and a
    // trailing slash: all of them lead into the photo folder.
    expectRefusedInside({src + "/out", src, dir.filePath("alias"), src + "/../source/out/"});
    // A sibling whose name merely begins like the source is outside it.
    PhotoConverter::Settings s = settings();
    s.target = dir.filePath("source-converted");
    // Created first because a missing target is itself refused, as a later test shows.
    QDir().mkpath(s.target);
    EXPECT_EQ(run(s).outcome, Outcome::Complete);
}

TEST_F(PhotoConverterTest, WritesThatFailAreCountedAndSkipTheirNumber)
{
    for (int i = 0; i < 5; ++i)
        writeFile(QString("%1/p%2.jpg").arg(src).arg(i), solidJpeg(16, 12, kColours[i]));
    // A folder where a picture should go: that one cannot be written.
    QDir().mkpath(target + "/000001.jpg");
    PhotoConverter::Report report = run(settings());
    EXPECT_EQ(report.outcome, Outcome::Complete);
    EXPECT_EQ(report.written, 4);
    EXPECT_EQ(report.failedWrites, 1);
    EXPECT_EQ(outputs(target), (QStringList{"000000.jpg", "000001.jpg", "000002.jpg", "000003.jpg", "000004.jpg"}));
    EXPECT_TRUE(QFileInfo(target + "/000001.jpg").isDir());
    // The photo after the failed one, p2, still lands at 000002.jpg: a failed write uses up its
    // number instead of passing it on.
    EXPECT_EQ(colourOf(target + "/000002.jpg"), 2);

    // When the first writes all fail, the target takes nothing: the run stops and says so.
    QDir(target).removeRecursively();
    for (int i = 0; i < 3; ++i)
        QDir().mkpath(QString("%1/%2").arg(target, PhotoConverter::outputName(i)));
    report = run(settings());
    EXPECT_EQ(report.outcome, Outcome::Failed);
    EXPECT_EQ(report.failedWrites, 3);
    EXPECT_EQ(report.message, QStringLiteral("The converted pictures cannot be written."));
    EXPECT_FALSE(QFileInfo::exists(target + "/000003.jpg"));

    // A missing target is said at once.
    PhotoConverter::Settings s = settings();
    s.target = dir.filePath("missing");
    report = run(s);
    EXPECT_EQ(report.outcome, Outcome::Failed);
    EXPECT_EQ(report.message, QStringLiteral("The target folder cannot be found."));
}

TEST_F(PhotoConverterTest, APictureTooLargeForMemoryFailsAloneAndAZeroSidedRegionGivesWhite)
{
    QImage large(1500, 1000, QImage::Format_RGB32);
    large.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    large.save(&buffer, "png"); // no reduced decoding for PNG: the whole picture is needed
    writeFile(src + "/a-large.png", png);
    writeFile(src + "/b-small.jpg", solidJpeg(16, 12, kColours[1]));
    writeFile(src + "/c-tiny.jpg", solidJpeg(2, 3, kColours[0]));
    // Reset straight after the run and before any ASSERT, so a failing test cannot leave the limit
    // at 4 MiB for later tests.
    PictureOpener::setAllocationLimit(4); // MiB: the large picture needs about 6
    PhotoConverter::Settings s = settings(9999, 1);
    const PhotoConverter::Report report = run(s);
    PictureOpener::setAllocationLimit(1024);
    EXPECT_EQ(report.outcome, Outcome::Complete);
    // The large PNG is counted unreadable and, unlike a failed write, takes no number: b-small
    // becomes 000000.jpg and c-tiny 000001.jpg.
    EXPECT_EQ(report.unreadable, 1);
    EXPECT_EQ(report.written, 2);
    // The tiny photo has no rows at a frame 9999 wide and 1 high: a white picture.
    QImage white;
    ASSERT_TRUE(white.load(target + "/000001.jpg", "jpeg"));
    EXPECT_EQ(white.size(), QSize(9999, 1));
    // Near-white rather than exactly 255 because the output is a JPEG.
    EXPECT_GT(qRed(white.pixel(5000, 0)), 245);
    EXPECT_GT(qGreen(white.pixel(5000, 0)), 245);
}

TEST_F(PhotoConverterTest, ASecondRunNumbersFromZeroAndAnEmptyFolderWritesNothing)
{
    for (int i = 0; i < 3; ++i)
        writeFile(QString("%1/p%2.jpg").arg(src).arg(i), solidJpeg(16, 12, kColours[i]));
    writeFile(target + "/000004.jpg", "from an earlier, longer run");
    writeFile(target + "/000001.jpg", "replaced");
    // A companion beside a name the run will write; it is absent from the listing after the run.
    writeFile(target + "/._000001.jpg", appleDouble());
    EXPECT_EQ(run(settings()).written, 3);
    // 000004.jpg survives from the earlier run because numbering restarts at zero and only three
    // pictures are written; 000001.jpg is overwritten.
    EXPECT_EQ(outputs(target), (QStringList{"000000.jpg", "000001.jpg", "000002.jpg", "000004.jpg"}));
    EXPECT_EQ(colourOf(target + "/000001.jpg"), 1);
    EXPECT_EQ(PhotoConverter::outputName(7), "000007.jpg");
    // Names are padded to six digits, and longer numbers keep every digit.
    EXPECT_EQ(PhotoConverter::outputName(1234567), "1234567.jpg");

    QDir(src).removeRecursively();
    QDir().mkpath(src);
    RecordingSink sink;
    const PhotoConverter::Report report = run(settings(), &sink);
    EXPECT_EQ(report.outcome, Outcome::Complete);
    EXPECT_EQ(report.listed, 0);
    // With nothing listed, maximum is -1 and no value is ever reported.
    EXPECT_EQ(sink.calls,
              (QStringList{"label Scanning for files...", "barber 1", "label Converting files...", "barber 0",
                           "maximum -1", "number 0"}));
}

TEST_F(PhotoConverterTest, TheFilesDoNotDependOnTheNumberOfThreads)
{
    for (int i = 0; i < 12; ++i) {
        // Twelve sizes and hues, spread over three folders, so outputs differ byte by byte.
        QImage image(60 + i * 7, 40 + i * 3, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 30, 200, 200));
        writeFile(QString("%1/f%2/p%3.jpg").arg(src).arg(i % 3).arg(i), jpegBytes(image));
    }
    // A broken JPEG among them, so an unreadable file must leave numbering identical across thread
    // counts too.
    writeFile(src + "/f1/broken.jpg", "\xff\xd8 broken");
    PhotoConverter::Settings s = settings(30, 20);
    s.threads = 1;
    run(s);
    const auto one = snapshot(target);
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    s.threads = 8;
    run(s);
    // Byte-identical targets with 1 and 8 threads: numbers follow list order, not the order in
    // which workers finish.
    EXPECT_EQ(snapshot(target), one);
    EXPECT_EQ(one.size(), 12);
}

TEST_F(PhotoConverterTest, AStopDuringTheScanWritesNothingAndAPauseHoldsTheWork)
{
    for (int i = 0; i < 4; ++i)
        writeFile(QString("%1/p%2.jpg").arg(src).arg(i), solidJpeg(16, 12, kColours[i]));
    WorkControl stopped;
    // Stopped before the run begins, so the scan is cut short and nothing reaches the target.
    stopped.stop();
    RecordingSink sink;
    EXPECT_EQ(PhotoConverter::run(settings(), stopped, sink).outcome, Outcome::Stopped);
    EXPECT_TRUE(outputs(target).isEmpty());

    WorkControl control;
    // Paused before the worker starts; 300 ms with an empty target only shows that nothing was
    // written in that time.
    control.pause();
    PhotoConverter::Report report;
    std::thread worker([&] { report = PhotoConverter::run(settings(), control, sink); });
    QThread::msleep(300);
    EXPECT_TRUE(outputs(target).isEmpty());
    control.awake();
    worker.join();
    EXPECT_EQ(report.outcome, Outcome::Complete);
    EXPECT_EQ(outputs(target).size(), 4);
}

TEST_F(PhotoConverterTest, LinksInTheTargetAreReplacedAndWhatTheyLeadToStaysUntouched)
{
    // A target re-used from an earlier job, or prepared by someone else: its numbered
    // names lead into the photo folder, to a text elsewhere, to nothing, to a folder.
    for (int i = 0; i < 5; ++i)
        writeFile(QString("%1/p%2.jpg").arg(src).arg(i), solidJpeg(16, 12, kColours[i]));
    writeFile(outside + "/notes.txt", "a text that stays a text");
    QDir().mkpath(outside + "/folder");
    ASSERT_TRUE(QFile::link(src + "/p0.jpg", target + "/000000.jpg"));
    // Each numbered name leads elsewhere: back to a photo, to a text outside, to a missing file,
    // to a folder.
    ASSERT_TRUE(QFile::link(outside + "/notes.txt", target + "/000001.jpg"));
    ASSERT_TRUE(QFile::link(outside + "/created.jpg", target + "/000002.jpg"));
    ASSERT_TRUE(QFile::link(outside + "/folder", target + "/000003.jpg"));
    // A second name of a file outside: replacing the name leaves the file.
    ASSERT_EQ(::link(QFile::encodeName(outside + "/notes.txt").constData(),
                     QFile::encodeName(target + "/000004.jpg").constData()),
              0);
    const auto photos = snapshot(src);
    const auto elsewhere = snapshot(outside);

    const PhotoConverter::Report report = run(settings());

    EXPECT_EQ(report.outcome, Outcome::Complete);
    EXPECT_EQ(report.written, 5);
    EXPECT_EQ(snapshot(src), photos);
    EXPECT_EQ(snapshot(outside), elsewhere);
    // The link to a missing file is not followed to create the file it names.
    EXPECT_FALSE(QFileInfo::exists(outside + "/created.jpg"));
    EXPECT_EQ(outputs(target), (QStringList{"000000.jpg", "000001.jpg", "000002.jpg", "000003.jpg", "000004.jpg"}));
    for (int n = 0; n < 5; ++n) {
        const QString out = target + "/" + PhotoConverter::outputName(n);
        // Every output is a regular file at its own name; with both snapshots unchanged, the links
        // and the second hard name were replaced, not written through.
        EXPECT_FALSE(QFileInfo(out).isSymLink()) << n;
        EXPECT_EQ(colourOf(out), n) << n;
    }
}

namespace {
// A folder mounted a second time at another place while it lives (root only).
class BindMount {
public:
    BindMount(const QString& folder, const QString& at) : m_at(QFile::encodeName(at))
    {
        QDir().mkpath(at);
        // Needs MS_BIND permission; failure leaves m_mounted false instead of throwing, so the
        // test can skip.
        m_mounted = ::mount(QFile::encodeName(folder).constData(), m_at.constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BindMount()
    {
        // A detached unmount, done only for a mount that succeeded.
        if (m_mounted)
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_at;
    bool m_mounted = false;
};
} // namespace

TEST_F(PhotoConverterTest, ATargetReachedByAnotherRouteIntoThePhotoFolderIsRefused)
{
    writeFile(src + "/a.jpg", solidJpeg(32, 24, kColours[0]));
    writeFile(src + "/out/000000.jpg", solidJpeg(32, 24, kColours[1]));
    // The photo folder seen a second time: its sub-folder is the target's parent.
    const BindMount whole(src, dir.filePath("card"));
    // Only the sub-folder seen a second time: nothing above the target is the photo folder.
    const BindMount part(src + "/out", dir.filePath("alias"));
    // Skipped, not failed, where mounting is not allowed.
    if (!whole.mounted() || !part.mounted())
        GTEST_SKIP() << "folders cannot be mounted here";
    // None of these paths contains the source path as text, so refusing them takes comparing the
    // folders themselves; card is the photo folder itself, and alias is only its sub-folder.
    expectRefusedInside({dir.filePath("card/out"), dir.filePath("card"), dir.filePath("alias")});
}

TEST_F(PhotoConverterTest, LinksToFilesAreListedAndAFolderThatCannotBeReadIsLeftOutSilently)
{
    writeFile(src + "/a.jpg", solidJpeg(16, 12, kColours[0]));
    writeFile(src + "/closed/hidden-away.jpg", solidJpeg(16, 12, kColours[4]));
    writeFile(src + "/open/c.jpg", solidJpeg(16, 12, kColours[2]));
    writeFile(outside + "/b.jpg", solidJpeg(16, 12, kColours[1]));
    // A link to a file outside is listed and read like a file.
    ASSERT_TRUE(QFile::link(outside + "/b.jpg", src + "/b-link.jpg"));
    // A link to nothing is listed but holds no picture.
    ASSERT_TRUE(QFile::link(outside + "/missing.jpg", src + "/nowhere.jpg"));
    // A link to a folder is not entered, so open/c.jpg is listed only once.
    ASSERT_TRUE(QFile::link(src + "/open", src + "/open-link"));
    OwnerPermissions owner; // so that root, too, cannot read the closed folder
    // Mode 0 makes the folder unreadable; its photo adds nothing to listed, unreadable or
    // unopened.
    ASSERT_EQ(::chmod(QFile::encodeName(src + "/closed").constData(), 0), 0);
    const PhotoConverter::Report report = run(settings());
    ::chmod(QFile::encodeName(src + "/closed").constData(), 0755);
    // a.jpg, b-link.jpg, nowhere.jpg, then open/c.jpg; the link to open is not entered.
    EXPECT_EQ(report.outcome, Outcome::Complete);
    // a.jpg, b-link.jpg, nowhere.jpg and open/c.jpg.
    EXPECT_EQ(report.listed, 4);
    EXPECT_EQ(report.written, 3);
    EXPECT_EQ(report.unreadable, 1);
    EXPECT_EQ(colourOf(target + "/000000.jpg"), 0);
    EXPECT_EQ(colourOf(target + "/000001.jpg"), 1);
    EXPECT_EQ(colourOf(target + "/000002.jpg"), 2);
}

namespace {
// Swaps the target folder for a link to another folder once the given picture is written.
class SwappingSink : public RecordingSink {
public:
    SwappingSink(QString target, QString elsewhere, int after)
        : m_target(std::move(target)), m_elsewhere(std::move(elsewhere)), m_after(after)
    {
    }
    void setProgressbarValue(int n) override
    {
        RecordingSink::setProgressbarValue(n);
        // On the reported value matching m_after, the target moves to target-real and a link to
        // the other folder takes its path; swapped records that both steps succeeded.
        if (n == m_after)
            swapped = QDir().rename(m_target, m_target + "-real") && QFile::link(m_elsewhere, m_target);
    }
    bool swapped = false;

private:
    QString m_target;
    QString m_elsewhere;
    int m_after;
};
} // namespace

TEST_F(PhotoConverterTest, CompanionsAreDeletedOnlyInTheTargetFolderWhenItsPathIsSwappedForALinkMidRun)
{
    constexpr int kPhotos = 8;
    for (int i = 0; i < kPhotos; ++i) {
        writeFile(QString("%1/p%2.jpg").arg(src).arg(i), solidJpeg(16, 12, kColours[i % 5]));
        // A companion beside every number, in the target and in the folder the link will lead to.
        writeFile(target + "/._" + PhotoConverter::outputName(i), appleDouble());
        // The same companion names outside, so any deletion made through the swapped link would
        // show there.
        writeFile(outside + "/._" + PhotoConverter::outputName(i), appleDouble());
    }
    const QStringList companions = outputs(outside);
    ASSERT_EQ(companions.size(), kPhotos);
    SwappingSink sink(target, outside, 3); // after the fourth picture
    const PhotoConverter::Report report = run(settings(), &sink);
    ASSERT_TRUE(sink.swapped);

    EXPECT_EQ(report.outcome, Outcome::Complete);
    EXPECT_EQ(report.written, kPhotos);
    // Everything outside is untouched after the swap.
    EXPECT_EQ(outputs(outside), companions);
    QStringList numbered;
    for (int i = 0; i < kPhotos; ++i)
        numbered << PhotoConverter::outputName(i);
    // Every companion, before the swap and after it up to the last, went from the real target.
    EXPECT_EQ(outputs(target + "-real"), numbered);
    EXPECT_EQ(colourOf(target + "-real/" + PhotoConverter::outputName(kPhotos - 1)), (kPhotos - 1) % 5);
}

namespace {
// Photos kept apart from the tree's other files: a folder name repeated depth times,
// the first photo in its top folder and the others at its bottom.
struct NamedTree {
    const char* what;
    // The name given to each of the depth folder levels.
    QByteArray folder;
    // The number of nested folders; the other photos sit at the deepest one.
    int depth;
    QByteArray photoName; // the n-th photo's name is this with n in front
};
} // namespace

TEST_F(PhotoConverterTest, EveryPhotoIsConvertedWhateverTheBytesOfItsNameOrTheDepthOfItsFolder)
{
    const NamedTree cases[] = {
        {"Latin-1 folder and names", "Vacances-\xe9t\xe9", 1, "-\xe9t\xe9.jpg"},
        // Paths longer than the system resolves at once (4096 bytes): by many folders,
        // and by a few folders of long Latin-1 names.
        {"2,100 folders deep", "d", 2100, "-photo.jpg"},
        {"long Latin-1 names 25 deep", QByteArray(200, '\xe9'), 25, "-\xe0 la plage.jpg"},
    };
    for (const NamedTree& tree : cases) {
        SCOPED_TRACE(tree.what);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        // Photos are created by openat relative to these descriptors, so this test never forms a
        // full path to them.
        const int top = openChain(src, tree.folder, 1, true);
        const int bottom = openChain(src, tree.folder, tree.depth, true);
        ASSERT_GE(top, 0);
        ASSERT_GE(bottom, 0);
        for (int n = 0; n < 5; ++n) {
            const QByteArray name = QByteArray::number(n) + tree.photoName;
            // Photo 0 goes in the top folder, photos 1 to 4 at the bottom.
            const int fd = ::openat(n == 0 ? top : bottom, name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const QByteArray jpeg = solidJpeg(16, 12, kColours[n]);
            ASSERT_EQ(::write(fd, jpeg.constData(), size_t(jpeg.size())), jpeg.size());
            ::close(fd);
        }
        ::close(top);
        ::close(bottom);

        const PhotoConverter::Report report = run(settings());
        // The deep tree is removed before any expectation, so a failure cannot leave it behind.
        removeChain(src, tree.folder, tree.depth);

        EXPECT_EQ(report.outcome, Outcome::Complete);
        EXPECT_EQ(report.listed, 5);
        EXPECT_EQ(report.written, 5);
        EXPECT_EQ(report.unreadable, 0);
        EXPECT_EQ(report.unopened, 0);
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(colourOf(target + "/" + PhotoConverter::outputName(n)), n) << n;
    }
}

TEST_F(PhotoConverterTest, APhotoThatCannotBeOpenedIsCountedWithTheSystemsReasonNotAsNoPicture)
{
    writeFile(src + "/a.jpg", solidJpeg(16, 12, kColours[0]));
    writeFile(src + "/b-closed.jpg", solidJpeg(16, 12, kColours[4]));
    // A relative link to its own name: opening it gives ELOOP.
    ASSERT_TRUE(QFile::link("c-loop.jpg", src + "/c-loop.jpg")); // a link to itself
    ASSERT_TRUE(QFile::link(outside + "/missing.jpg", src + "/d-nowhere.jpg"));
    writeFile(src + "/e-closed.jpg", solidJpeg(16, 12, kColours[4]));
    writeFile(src + "/f.jpg", solidJpeg(16, 12, kColours[1]));
    OwnerPermissions owner; // so that root, too, cannot read the closed ones
    for (const char* closed : {"/b-closed.jpg", "/e-closed.jpg"})
        ASSERT_EQ(::chmod(QFile::encodeName(src + closed).constData(), 0), 0);
    const PhotoConverter::Report report = run(settings());

    EXPECT_EQ(report.outcome, Outcome::Complete);
    EXPECT_EQ(report.listed, 6);
    EXPECT_EQ(report.written, 2);
    // b-closed, c-loop and e-closed cannot be opened.
    EXPECT_EQ(report.unopened, 3);
    // Three failures but two reasons in order of first appearance: EACCES from b, ELOOP from c,
    // and e's repeated EACCES is not added again.
    EXPECT_EQ(report.unopenedReasons, (QStringList{qt_error_string(EACCES), qt_error_string(ELOOP)}));
    // The link to nothing is opened as no file at all and counted unreadable instead of unopened.
    EXPECT_EQ(report.unreadable, 1); // a link that leads nowhere holds no picture
    // Only a.jpg and f.jpg are written, as 000000.jpg and 000001.jpg.
    EXPECT_EQ(outputs(target), (QStringList{"000000.jpg", "000001.jpg"}));
    EXPECT_EQ(colourOf(target + "/000001.jpg"), 1);
}
