// Drops of real files and image data, through Qt's drag and drop events.
#include "pageview/PageViewFixture.h"

#include "platform/PictureOpener.h"

#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <sys/stat.h>

namespace {

class PageDisplayDropTest : public PageViewTest {
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    QString writePhoto(const QString& name, int width = 300, int height = 200)
    {
        const QString path = folder.filePath(name);
        TestSupport::quadrantImage(width, height).save(path, "PNG");
        return path;
    }
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    static QMimeData* filesMime(const QStringList& paths)
    {
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        mime->setUrls(urls);
        return mime;
    }

    // Enter, move to pos and drop, as a file manager would; returns the drop's action.
    Qt::DropAction dropAt(QPoint pos, QMimeData* mime, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction)
    {
        std::unique_ptr<QMimeData> owner(mime);
        QDragEnterEvent enter(pos, offered, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        QDragMoveEvent move(pos, offered, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
        QDropEvent drop(QPointF(pos), offered, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &drop);
        const Qt::DropAction action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        // The drop is handled once its event has returned.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return action;
    }

    // Frame rectangles of a page in page pixels, top of the z-order first.
    static QList<QRect> rectsOf(const PagePtr& page)
    {
        QList<QRect> rects;
        for (const PictureFramePtr& frame : page->frames)
            rects << QRect(qRound(frame->data.x * 72), qRound(frame->data.y * 72), qRound(frame->data.width * 72),
                           qRound(frame->data.height * 72));
        return rects;
    }

    QTemporaryDir folder;
};

TEST_F(PageDisplayDropTest, DropWithoutPagesExplainsOnceTheDropHasReturned)
{
    std::unique_ptr<QMimeData> mime(filesMime({writePhoto("a.png")}));
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(dialogs.messages.isEmpty()); // the source is not kept waiting on a dialog
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].message,
              "Before you can add pictures, you need to add a page layout for your pictures.");
    EXPECT_EQ(dialogs.messages[0].explanation,
              "Please add a page by double clicking on one of the page layouts on the right side of the window.");
    EXPECT_EQ(host.added, 0);
    EXPECT_TRUE(dirty.isEmpty());
}

TEST_F(PageDisplayDropTest, FileOntoFrameIsPlacedAsCopyWithOneRecord)
{
    PagePtr page = addTemplatePage({QRectF(1, 1, 4, 3)});
    const PictureFramePtr frame = page->frames[0];
    const QString path = writePhoto("photo.png", 600, 450);
    const Qt::DropAction action = dropAt(centreOf(0, frame), filesMime({path}));
    EXPECT_EQ(action, Qt::CopyAction);
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_TRUE(frame->hasPhoto());
    EXPECT_EQ(frame->getPicture()->size(), QSize(600, 450));
    EXPECT_TRUE(frame->isSelected());
    EXPECT_FALSE(frame->isDropSelected());
    EXPECT_EQ(app()->targetFrame, frame);
    EXPECT_EQ(host.undoName(), "Picture Drop");
    EXPECT_EQ(dirty, QList<bool>({true}));
    EXPECT_EQ(changes, 1);
    // The photo shows on screen: the frame's centre is where the quadrants meet.
    const QPoint topLeftQuarter = at(0, 72 + 60, 72 + 40) + QPoint(1, 1);
    EXPECT_EQ(screen().pixel(topLeftQuarter), qRgb(255, 0, 0));

    host.undoAction();
    EXPECT_FALSE(frame->hasPhoto());
    host.redoAction();
    EXPECT_TRUE(frame->hasPhoto());
}

TEST_F(PageDisplayDropTest, ImageDataOntoFrame)
{
    PagePtr page = addTemplatePage({QRectF(1, 1, 4, 3)});
    const PictureFramePtr frame = page->frames[0];
    auto* mime = new QMimeData;
    mime->setImageData(TestSupport::quadrantImage(320, 240));
    dropAt(centreOf(0, frame), mime);
    ASSERT_TRUE(frame->hasPhoto());
    EXPECT_EQ(frame->getPicture()->size(), QSize(320, 240));

    auto* encoded = new QMimeData;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    TestSupport::quadrantImage(200, 100).save(&buffer, "PNG");
    encoded->setData("image/png", png);
    dropAt(centreOf(0, frame), encoded);
    EXPECT_EQ(frame->getPicture()->size(), QSize(200, 100));
    EXPECT_EQ(host.added, 2);
}

// A web browser drags an image as its web link plus the picture's data: the
// data is placed. A local file still takes precedence over data beside it.
TEST_F(PageDisplayDropTest, BrowserImageDragGivesItsPictureData)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    TestSupport::quadrantImage(200, 100).save(&buffer, "PNG");
    enum class Data { None, Encoded, Image };
    struct Case {
        const char* name;
        QList<QUrl> urls;
        Data data;
        bool freeForm; // dropped beside every frame of a free-form page, else onto a frame
        QSize placed;  // the picture placed; empty: nothing, with a beep onto a frame
    };
    const QUrl web("https://example.com/pictures/photo.png?size=large");
    const QUrl file = QUrl::fromLocalFile(writePhoto("local.png", 120, 90));
    const Case cases[] = {
        {"link and PNG bytes onto a frame", {web}, Data::Encoded, false, {200, 100}},
        {"link and an image onto a frame", {web}, Data::Image, false, {320, 240}},
        {"link and PNG bytes on a free-form page", {web}, Data::Encoded, true, {200, 100}},
        {"a link alone", {web}, Data::None, false, {}},
        {"a local file beside the data", {file}, Data::Encoded, false, {120, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->deleteAll();
        dialogs.beeps = 0;
        PagePtr page = c.freeForm ? addFreeFormPage() : addTemplatePage({QRectF(1, 1, 4, 3)});
        auto* mime = new QMimeData;
        mime->setUrls(c.urls);
        if (c.data == Data::Encoded)
            mime->setData("image/png", png);
        else if (c.data == Data::Image)
            mime->setImageData(TestSupport::quadrantImage(320, 240));
        dropAt(c.freeForm ? at(0, 300, 300) : centreOf(0, page->frames[0]), mime);
        ASSERT_EQ(page->frames.size(), 1);
        const PictureFramePtr frame = page->frames[0];
        if (c.placed.isEmpty()) {
            EXPECT_FALSE(frame->hasPhoto());
            EXPECT_EQ(dialogs.beeps, 1);
            continue;
        }
        ASSERT_TRUE(frame->hasPhoto());
        EXPECT_EQ(frame->getPicture()->size(), c.placed);
        EXPECT_EQ(host.undoName(), "Picture Drop");
    }
}

TEST_F(PageDisplayDropTest, OnlyTheFirstItemCountsOnAFrame)
{
    PagePtr page = addTemplatePage({QRectF(1, 1, 4, 3)});
    const PictureFramePtr frame = page->frames[0];
    dropAt(centreOf(0, frame), filesMime({writeBytes("notes.txt", "hello"), writePhoto("b.png")}));
    EXPECT_FALSE(frame->hasPhoto());
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(host.added, 0);
    EXPECT_TRUE(dirty.isEmpty());
    EXPECT_EQ(changes, 0);
}

TEST_F(PageDisplayDropTest, MissesBeepOrDoNothing)
{
    PagePtr page = addTemplatePage({QRectF(1, 1, 2, 2)});
    addTemplatePage({});
    dropAt(at(0, 300, 798), filesMime({writePhoto("c.png")})); // the gap between pages
    EXPECT_EQ(dialogs.beeps, 1);
    dropAt(at(0, 400, 400), filesMime({writePhoto("c.png")})); // a template page between frames
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(host.added, 0);
    EXPECT_FALSE(page->frames[0]->hasPhoto());
}

TEST_F(PageDisplayDropTest, FreeFormDropCascadesFromTheDropPoint)
{
    PagePtr page = addFreeFormPage();
    const QStringList files = {writePhoto("1.png", 100, 80), writePhoto("2.png", 90, 60), writePhoto("3.png", 50, 70)};
    dropAt(at(0, 100, 50), filesMime(files));
    EXPECT_EQ(rectsOf(page), QList<QRect>({QRect(160, 110, 50, 70), QRect(130, 80, 90, 60), QRect(100, 50, 100, 80)}));
    EXPECT_TRUE(page->frames[0]->isSelected());
    EXPECT_EQ(view->getTargetFrame(), page->frames[0]);
    EXPECT_EQ(host.undoName(), "Picture Drop");
    EXPECT_EQ(dirty, QList<bool>({true}));
    EXPECT_EQ(changes, 1);

    // Undo takes the frames away: none of them stays targeted.
    host.undoAction();
    EXPECT_TRUE(page->frames.isEmpty());
    EXPECT_EQ(view->getTargetFrame(), nullptr);
    EXPECT_EQ(app()->targetFrame, nullptr);
    host.redoAction();
    EXPECT_EQ(page->frames.size(), 3);
}

TEST_F(PageDisplayDropTest, SixthPictureAsksOnce)
{
    QStringList files;
    for (int i = 0; i < 7; ++i)
        files << writePhoto(QString("p%1.png").arg(i), 40, 30);
    struct Case {
        QString answer;
        int frames;
    };
    for (const Case& c : {Case{"Continue", 7}, Case{"Cancel", 5}}) {
        view->deleteAll();
        PagePtr page = addFreeFormPage();
        dialogs.messages.clear();
        dialogs.answers = {c.answer};
        dropAt(at(0, 20, 20), filesMime(files));
        ASSERT_EQ(dialogs.messages.size(), 1) << c.answer;
        EXPECT_EQ(dialogs.messages[0].message, "You are about to drop in more than five pictures.");
        EXPECT_EQ(dialogs.messages[0].explanation, "Are you sure you wish to continue?");
        EXPECT_EQ(page->frames.size(), c.frames) << c.answer;
        // One record undoes the whole drop.
        host.undoAction();
        EXPECT_TRUE(page->frames.isEmpty()) << c.answer;
    }
}

TEST_F(PageDisplayDropTest, FreeFormSkipsWhatIsNoPicture)
{
    PagePtr page = addFreeFormPage();
    dropAt(at(0, 200, 300), filesMime({writeBytes("x.txt", "not a picture"), writePhoto("ok.png", 60, 40)}));
    EXPECT_EQ(rectsOf(page), QList<QRect>({QRect(200, 300, 60, 40)}));

    // A drop in which nothing is a picture changes nothing and records nothing.
    host.undoItem = nullptr;
    host.added = 0;
    dirty.clear();
    changes = 0;
    const PictureFramePtr selected = page->frames[0];
    dropAt(at(0, 300, 400), filesMime({writeBytes("y.txt", "still not")}));
    EXPECT_EQ(page->frames.size(), 1);
    EXPECT_EQ(host.added, 0);
    EXPECT_TRUE(dirty.isEmpty());
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(selected->isSelected());
}

// A camera's photo is several pages wide at 72 pixels per inch: it gets the
// largest frame of its proportions that fits the page, moved in onto the page,
// and keeps all its pixels. A picture that fits keeps one pixel per page pixel.
TEST_F(PageDisplayDropTest, FreeFormDropOfALargePhotoFitsThePage)
{
    struct Case {
        QSize photo;
        QPoint dropAt; // page pixels
        QRect frame;   // page pixels
    };
    const Case cases[] = {
        {{400, 300}, {100, 50}, {100, 50, 400, 300}},
        {{400, 300}, {500, 700}, {500, 700, 400, 300}}, // fits: placed as dropped, even over the edge
        {{1200, 900}, {100, 50}, {0, 50, 612, 459}},    // as wide as the page
        {{600, 2000}, {300, 400}, {300, 0, 238, 792}},  // as high as the page
        {{2000, 2000}, {500, 700}, {0, 180, 612, 612}}, // moved in on both sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.photo.width() << " x " << c.photo.height());
        view->deleteAll();
        PagePtr page = addFreeFormPage();
        dropAt(at(0, c.dropAt.x(), c.dropAt.y()),
               filesMime({writePhoto("big.png", c.photo.width(), c.photo.height())}));
        ASSERT_EQ(page->frames.size(), 1);
        EXPECT_EQ(rectsOf(page), QList<QRect>({c.frame}));
        EXPECT_EQ(page->frames[0]->getPicture()->size(), c.photo);
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

// Only a page near the pixel budget leaves a picture too large even at the page's size.
TEST_F(PageDisplayDropTest, PictureBeyondThePixelBudgetIsRefusedWithAMessage)
{
    view->setPageSize(120, 120);
    auto page = std::make_shared<FreeFormPage>(view.get(), FreeFormLayout(120, 120));
    view->addPage(page);
    QImage huge(8200, 8000, QImage::Format_RGB32); // 65.6 megapixels: a frame of that size is too large
    huge.fill(Qt::gray);
    auto* mime = new QMimeData;
    mime->setImageData(huge);
    dropAt(at(0, 100, 100), mime);
    EXPECT_TRUE(page->frames.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].message, "A picture is too large to be placed on the page.");
    EXPECT_EQ(dialogs.messages[0].explanation, PictureFrame::pixelBudgetExplanation());
    EXPECT_EQ(host.added, 0);
    EXPECT_TRUE(dirty.isEmpty());
}

TEST_F(PageDisplayDropTest, DropOntoAFrameOfAFreeFormPageReplacesItsPhoto)
{
    PagePtr page = addFreeFormPage();
    dropAt(at(0, 100, 100), filesMime({writePhoto("first.png", 200, 200)}));
    ASSERT_EQ(page->frames.size(), 1);
    dropAt(at(0, 150, 150), filesMime({writePhoto("second.png", 120, 80)}));
    ASSERT_EQ(page->frames.size(), 1);
    EXPECT_EQ(page->frames[0]->getPicture()->size(), QSize(120, 80));
}

TEST_F(PageDisplayDropTest, HighlightFollowsTheDrag)
{
    PagePtr page = addTemplatePage({QRectF(1, 1, 2, 2), QRectF(4, 1, 2, 2)});
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile(writePhoto("d.png"))});
    QDragEnterEvent enter(centreOf(0, page->frames[0]), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    for (int i : {0, 1}) {
        QDragMoveEvent move(centreOf(0, page->frames[i]), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
        EXPECT_TRUE(page->frames[i]->isDropSelected());
        EXPECT_FALSE(page->frames[1 - i]->isDropSelected());
        EXPECT_EQ(view->getTargetDropFrame(), page->frames[i]);
    }
    QDragLeaveEvent leave;
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_FALSE(page->frames[1]->isDropSelected());
}

// Inputs that must neither hang nor end the program, nor change the document.
TEST_F(PageDisplayDropTest, HostileFilesLeaveTheDocumentUnchanged)
{
    const QString fifo = folder.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = folder.filePath("zero.png");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    QByteArray corrupt;
    {
        QBuffer buffer(&corrupt);
        buffer.open(QIODevice::WriteOnly);
        TestSupport::quadrantImage(64, 64).save(&buffer, "PNG");
    }
    corrupt = corrupt.left(corrupt.size() / 2) + QByteArray(200, '\x7f');
    const QStringList hostile = {fifo, zero, writeBytes("corrupt.png", corrupt),
                                 writeBytes("huge.png", TestSupport::pictureClaiming("png", 60000, 60000)),
                                 folder.path()};

    PagePtr templatePage = addTemplatePage({QRectF(1, 1, 3, 3)});
    PagePtr freeForm = addFreeFormPage();
    const PictureFramePtr frame = templatePage->frames[0];
    frame->setPicture(photo(), true);
    const PicturePtr kept = frame->getPicture();
    const PictureFrame::FrameData keptData = frame->data;
    host.undoItem = nullptr;
    host.added = 0;

    // Each is refused with one message that says why, after the one bell a frame rings.
    for (const QString& path : hostile) {
        dialogs.beeps = 0;
        dialogs.messages.clear();
        dropAt(centreOf(0, frame), filesMime({path}));
        EXPECT_EQ(frame->getPicture(), kept) << path.toStdString();
        EXPECT_EQ(frame->data, keptData) << path.toStdString();
        EXPECT_EQ(dialogs.beeps, 1) << path.toStdString();
        EXPECT_EQ(dialogs.messages.size(), 1) << path.toStdString();
        view->scrollToPage(1);
        dropAt(at(1, 300, 300), filesMime({path}));
        EXPECT_TRUE(freeForm->frames.isEmpty()) << path.toStdString();
        EXPECT_EQ(dialogs.messages.size(), 2) << path.toStdString();
        view->scrollToPage(0);
    }
    // The same bytes carried as image data.
    dialogs.messages.clear();
    auto* mime = new QMimeData;
    mime->setData("image/png", TestSupport::pictureClaiming("png", 60000, 60000));
    dropAt(centreOf(0, frame), mime);
    EXPECT_EQ(frame->getPicture(), kept);
    EXPECT_EQ(host.added, 0);
    EXPECT_TRUE(dirty.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].explanation, "The dropped picture was not placed.");
}

// A picture the opener refuses says why, once for the whole drop, whether it
// was meant for a frame or for a free-form page; the rest of a drop is placed.
TEST_F(PageDisplayDropTest, ARefusedPictureSaysWhyOncePerDrop)
{
    PictureOpener::setAllocationLimit(1);
    const QString damaged = TestSupport::dataPath("pictures/text-chunk-claims-2gb.png");
    const QString large = writeBytes("large.png", QByteArray(2 << 20, '\0'));
    const QString cut = TestSupport::dataPath("pictures/truncated.jpg");
    const QString good = writePhoto("good.png", 60, 40);
    const QString claims = writeBytes("claims.png", TestSupport::pictureClaiming("png", 30000, 30000));
    const QString notPicture = TestSupport::dataPath("pictures/text-named.png");
    const QString large2 = writeBytes("large2.png", QByteArray(2 << 20, '\0'));
    struct Case {
        const char* name;
        QStringList files;
        bool freeForm;
        QString message; // empty: the decoder's own reason
        QString explanation;
        int placed;
    };
    const Case cases[] = {
        {"damaged onto a frame",
         {damaged},
         false,
         "The picture file is damaged.",
         "\u201Ctext-chunk-claims-2gb.png\u201D was not placed.",
         0},
        {"too large onto a frame",
         {large},
         false,
         "The picture file is too large.",
         "\u201Clarge.png\u201D was not placed.",
         0},
        {"unreadable onto a frame", {cut}, false, {}, "\u201Ctruncated.jpg\u201D was not placed.", 0},
        {"damaged on a free-form page",
         {damaged},
         true,
         "The picture file is damaged.",
         "\u201Ctext-chunk-claims-2gb.png\u201D was not placed.",
         0},
        {"two refused of three, each for its own reason",
         {damaged, good, large},
         true,
         "2 pictures were not placed.",
         "The picture file is damaged. \u201Ctext-chunk-claims-2gb.png\u201D was not placed.\n\n"
         "The picture file is too large. \u201Clarge.png\u201D was not placed.",
         1},
        {"damaged, too large and not a picture, grouped by reason",
         {damaged, claims, notPicture, large},
         true,
         "4 pictures were not placed.",
         "The picture file is damaged. \u201Ctext-chunk-claims-2gb.png\u201D was not placed.\n\n"
         "The picture file is too large. \u201Cclaims.png\u201D and \u201Clarge.png\u201D were not placed.\n\n"
         "Unsupported image format. \u201Ctext-named.png\u201D was not placed.",
         0},
        {"five refused for one reason",
         {large, claims, large2, claims, large},
         true,
         "The picture file is too large.",
         "\u201Clarge.png\u201D, \u201Cclaims.png\u201D, \u201Clarge2.png\u201D and 2 more were not placed.",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->deleteAll();
        dialogs.messages.clear();
        dialogs.beeps = 0;
        PagePtr page = c.freeForm ? addFreeFormPage() : addTemplatePage({QRectF(1, 1, 4, 3)});
        dropAt(c.freeForm ? at(0, 100, 100) : centreOf(0, page->frames[0]), filesMime(c.files));
        ASSERT_EQ(dialogs.messages.size(), 1);
        const MessageRequest& shown = dialogs.messages[0];
        if (!c.message.isEmpty()) {
            EXPECT_EQ(shown.message, c.message);
        }
        EXPECT_FALSE(shown.message.isEmpty());
        EXPECT_TRUE(shown.message.endsWith('.')) << shown.message;
        EXPECT_EQ(shown.explanation, c.explanation);
        EXPECT_EQ(shown.title, "Error");
        EXPECT_EQ(dialogs.beeps, 1); // the bell a frame rang before, and the one an error dialog rings
        if (c.freeForm) {
            EXPECT_EQ(page->frames.size(), c.placed);
        } else {
            EXPECT_FALSE(page->frames[0]->hasPhoto());
        }
    }
    PictureOpener::setAllocationLimit(1024);
}

// A header that claims more than the limit is refused by its claim in every format the
// opener takes, dropped as a file on a frame or pasted as data, before a decoder turns it
// down under Qt's own limit as data it cannot read.
TEST_F(PageDisplayDropTest, AHeaderClaimingTooMuchIsTooLargeInEveryFormat)
{
    PagePtr page = addTemplatePage({QRectF(1, 1, 4, 3)});
    const PictureFramePtr frame = page->frames[0];
    const QList<QByteArray> formats = TestSupport::claimableFormats();
    for (const QByteArray& format : formats) {
        SCOPED_TRACE(format.constData());
        const QByteArray bytes = TestSupport::pictureClaiming(format, 30000, 30000);
        const QString name = QStringLiteral("claims.") + QLatin1String(format);
        dialogs.messages.clear();
        dropAt(centreOf(0, frame), filesMime({writeBytes(name, bytes)}));
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/") + QLatin1String(format), bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
        view->editPasteAction(frame);
        ASSERT_EQ(dialogs.messages.size(), 2);
        EXPECT_EQ(dialogs.messages[0].message, "The picture file is too large.");
        EXPECT_EQ(dialogs.messages[0].explanation, QStringLiteral("\u201C%1\u201D was not placed.").arg(name));
        EXPECT_EQ(dialogs.messages[1].message, "The picture file is too large.");
        EXPECT_EQ(dialogs.messages[1].explanation, "The picture on the clipboard was not pasted.");
        EXPECT_FALSE(frame->hasPhoto());
    }
    EXPECT_GE(formats.size(), 4);
    EXPECT_EQ(host.added, 0);
}

// Several photos dropped together each stay in sight: the cascade steps down and
// right from the drop point and starts again at the page's top-left when the next
// would leave the page; photos larger than the page get frames small enough for
// the cascade to fit, moved in onto the page.
TEST_F(PageDisplayDropTest, SeveralPhotosDroppedTogetherCanAllBeSeen)
{
    struct Case {
        const char* name;
        QSize photo;
        int count;
        QPoint dropAt; // page pixels
    };
    const Case cases[] = {
        {"eight landscape camera photos", {1800, 1200}, 8, {300, 400}},
        {"eight portrait camera photos", {1200, 1800}, 8, {100, 100}},
        {"eight at the top-left corner", {1800, 1200}, 8, {0, 0}},
        {"twelve, more than the page has room for", {1800, 1200}, 12, {0, 0}},
        {"small ones near the bottom right", {100, 80}, 4, {560, 760}},
    };
    const QRectF pageRect(0, 0, 612, 792);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->deleteAll();
        PagePtr page = addFreeFormPage();
        QStringList files;
        for (int i = 0; i < c.count; ++i)
            files << writePhoto(QString("photo%1.png").arg(i), c.photo.width(), c.photo.height());
        dialogs.answers = {"Continue"};
        dropAt(at(0, c.dropAt.x(), c.dropAt.y()), filesMime(files));
        ASSERT_EQ(page->frames.size(), c.count);
        QList<QRectF> rects; // page pixels, top of the z-order first
        for (const PictureFramePtr& frame : page->frames)
            rects << QRectF(frame->data.x * 72, frame->data.y * 72, frame->data.width * 72, frame->data.height * 72);
        for (int i = 0; i < rects.size(); ++i) {
            SCOPED_TRACE(i);
            const bool first = i == rects.size() - 1;
            // The first lies where it was dropped (a picture that fits may hang over the
            // page's edge there); every later one lies wholly on the page.
            if (first && c.photo.width() <= 612) {
                EXPECT_EQ(rects[i].topLeft(), QPointF(c.dropAt));
            } else {
                EXPECT_TRUE(pageRect.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(rects[i]))
                    << rects[i].x() << "," << rects[i].y();
            }
            for (int j = 0; j < i; ++j)
                EXPECT_GT((rects[i].topLeft() - rects[j].topLeft()).manhattanLength(), 10) << j;
            // Some of it shows: a point of it on the page that no frame above covers.
            bool seen = false;
            for (double fy = 0.02; fy < 1 && !seen; fy += 0.04) {
                for (double fx = 0.02; fx < 1 && !seen; fx += 0.04) {
                    const QPointF p(rects[i].x() + fx * rects[i].width(), rects[i].y() + fy * rects[i].height());
                    seen = pageRect.contains(p)
                        && std::none_of(rects.begin(), rects.begin() + i,
                                        [&p](const QRectF& r) { return r.contains(p); });
                }
            }
            EXPECT_TRUE(seen);
        }
        // The whole drop is one step to undo.
        host.undoAction();
        EXPECT_TRUE(page->frames.isEmpty());
    }
}

} // namespace
