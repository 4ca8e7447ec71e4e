// Printing from the main window: to PDF through the application's printer and
// the scripted print dialog, and into images at unequal resolutions.
#include "MainWindowFixture.h"
#include "common/TestSupport.h"
#include "core/PreferenceKeys.h"
#include "model/PageSizeTag.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

struct PdfInfo {
    int pages = 0;
    QString pageSize; // "612 x 792 pts (letter)"
};

PdfInfo pdfInfo(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(30000);
    PdfInfo info;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            info.pages = line.mid(6).trimmed().toInt();
        else if (line.startsWith(QStringLiteral("Page size:")))
            info.pageSize = line.mid(10).trimmed();
    }
    return info;
}

// Page `page` (from 1) of the PDF rasterised at dpi dots per inch.
QImage pdfPage(const QString& path, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                       QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), path, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb pixel, const QColor& color)
{
    return std::abs(qRed(pixel) - color.red()) < 40 && std::abs(qGreen(pixel) - color.green()) < 40
        && std::abs(qBlue(pixel) - color.blue()) < 40;
}

class PrintTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            GTEST_SKIP() << "poppler-utils are needed to read the printed PDF";
        // The application's one printer, made by the first page setup.
        presenter->pageSetupAnswers = {true};
        ASSERT_TRUE(app->doPageSetup(false));
        printer = app->getPrinter();
        ASSERT_NE(printer, nullptr);
        printer->setPageSize(QPageSize(QPageSize::Letter));
        printer->setPageOrientation(QPageLayout::Portrait);
        printer->setResolution(100); // keeps the test quick; the resolution is the printer's business
        pdf = dir.filePath(QStringLiteral("out.pdf"));
    }

    // The print dialog, answered: PDF output to path, pages first to last (0, 0 = all).
    void answerPrintDialog(const QString& path, int first = 0, int last = 0)
    {
        presenter->printAnswers = {true};
        presenter->onPrint = [path, first, last](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(path);
            p.setPrintRange(first == 0 && last == 0 ? QPrinter::AllPages : QPrinter::PageRange);
            p.setFromTo(first, last);
        };
    }

    // Three Two Up pages: a red photo on page 1, nothing on page 2, a blue one on page 3.
    void threePages()
    {
        for (int i = 0; i < 3; ++i)
            window->addPageFromRow(1);
        pastePhoto(frame(0, 0), solidPhoto(Qt::red)->copy());
        pastePhoto(frame(2, 1), solidPhoto(Qt::blue)->copy());
        ASSERT_TRUE(window->isDirty());
    }

    QTemporaryDir dir;
    QString pdf;
    QPrinter* printer = nullptr;
};

TEST_F(PrintTest, PrintsOneSheetPerPageWithPhotosAtThePapersSize)
{
    threePages();
    answerPrintDialog(pdf);
    window->printAction();
    EXPECT_TRUE(presenter->messages.isEmpty());
    const PdfInfo info = pdfInfo(pdf);
    EXPECT_EQ(info.pages, 2); // the empty page takes no sheet
    EXPECT_TRUE(info.pageSize.startsWith(QStringLiteral("612 x 792 pts"))) << info.pageSize.toStdString();
    EXPECT_FALSE(window->isDirty());
    EXPECT_TRUE(window->PrintButton()->isEnabled()); // photos remain to print again

    // The photos stand where the frames are: page 1's top frame (1, 1, 6.5 x 4 inches)
    // is red, page 3's lower frame (1, 6, 6.5 x 4 inches) is blue.
    const QImage first = pdfPage(pdf, 1, 20);
    ASSERT_EQ(first.size(), QSize(170, 220));
    EXPECT_TRUE(near(first.pixel(85, 60), Qt::red));
    EXPECT_TRUE(near(first.pixel(85, 160), Qt::white));
    EXPECT_TRUE(near(first.pixel(10, 10), Qt::white));
    const QImage second = pdfPage(pdf, 2, 20);
    EXPECT_TRUE(near(second.pixel(85, 160), Qt::blue));
    EXPECT_TRUE(near(second.pixel(85, 60), Qt::white));
}

TEST_F(PrintTest, RangesPrintNoBlankSheet)
{
    threePages();
    struct Case {
        int first, last;
        int sheets; // 0: nothing printed, no file
    };
    const Case cases[] = {{1, 3, 2}, {2, 3, 1}, {1, 2, 1}, {3, 9999, 1}, {2, 2, 0}, {4, 5, 0}};
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("range%1.pdf").arg(n++));
        window->makeDirty(true);
        answerPrintDialog(path, c.first, c.last);
        window->printAction();
        EXPECT_TRUE(presenter->messages.isEmpty()) << c.first << "-" << c.last;
        if (c.sheets == 0) {
            EXPECT_FALSE(QFile::exists(path)) << c.first << "-" << c.last;
            EXPECT_TRUE(window->isDirty()) << c.first << "-" << c.last;
        } else {
            EXPECT_EQ(pdfInfo(path).pages, c.sheets) << c.first << "-" << c.last;
            EXPECT_FALSE(window->isDirty()) << c.first << "-" << c.last;
        }
    }
}

TEST_F(PrintTest, TurnedPaperPrintsTheUprightPageTurnedNotMirrored)
{
    threePages();
    printer->setPageOrientation(QPageLayout::Landscape);
    answerPrintDialog(pdf, 1, 1);
    window->printAction();
    ASSERT_TRUE(presenter->messages.isEmpty());
    const PdfInfo info = pdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_TRUE(info.pageSize.startsWith(QStringLiteral("792 x 612 pts"))) << info.pageSize.toStdString();
    // The page's top edge runs down the sheet's right edge: page point (x, y)
    // lands at sheet point (11 - y, x). The red frame spans page y 1 to 5.
    const QImage sheet = pdfPage(pdf, 1, 20);
    ASSERT_EQ(sheet.size(), QSize(220, 170));
    EXPECT_TRUE(near(sheet.pixel((11 - 3) * 20, int(4.25 * 20)), Qt::red));
    EXPECT_TRUE(near(sheet.pixel((11 - 8) * 20, int(4.25 * 20)), Qt::white));
    EXPECT_TRUE(near(sheet.pixel(3 * 20, int(4.25 * 20)), Qt::white));
}

TEST_F(PrintTest, MismatchedPaperIsRefusedBeforeTheDialog)
{
    threePages();
    printer->setPageSize(QPageSize(QPageSize::A4));
    answerPrintDialog(pdf);
    window->printAction();
    ASSERT_EQ(presenter->messages.size(), 1);
    EXPECT_EQ(presenter->messages.at(0).message,
              QStringLiteral("The paper size does not match the printer's current paper size."));
    EXPECT_EQ(presenter->messages.at(0).explanation, QString());
    EXPECT_EQ(presenter->printCount, 0);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(window->isDirty());
}

TEST_F(PrintTest, PaperChangedInThePrintDialogIsCheckedAgain)
{
    threePages();
    presenter->printAnswers = {true};
    presenter->onPrint = [this](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setPageSize(QPageSize(QPageSize::A4));
    };
    window->printAction();
    ASSERT_EQ(presenter->messages.size(), 1);
    EXPECT_EQ(presenter->messages.at(0).message,
              QStringLiteral("The paper size does not match the printer's current paper size."));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(window->isDirty());
}

TEST_F(PrintTest, CancelledDialogChangesNothing)
{
    threePages();
    presenter->printAnswers = {false};
    window->printAction();
    EXPECT_EQ(presenter->printCount, 1);
    EXPECT_TRUE(presenter->messages.isEmpty());
    EXPECT_TRUE(window->isDirty());
}

TEST_F(PrintTest, FailedJobKeepsTheChangedFlagAndTellsTheUser)
{
    threePages();
    answerPrintDialog(dir.filePath(QStringLiteral("no/such/folder/out.pdf")));
    window->printAction();
    ASSERT_EQ(presenter->messages.size(), 1);
    EXPECT_EQ(presenter->messages.at(0).message, QStringLiteral("The photos could not be printed."));
    EXPECT_TRUE(window->isDirty());
    // Closing still asks.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(presenter->messages.last().message, QStringLiteral("These photos have not been printed."));
}

TEST_F(PrintTest, EmptyPaperSizeListIsReported)
{
    // No paper applied yet: a window whose paper-size table has no rows.
    Globals::psLookup.clear();
    CorvanoWindow bare;
    PrintSetup setup;
    QImage sheet(850, 1100, QImage::Format_RGB32);
    EXPECT_FALSE(bare.checkPaperSize(sheet, setup));
    ASSERT_FALSE(presenter->messages.isEmpty());
    EXPECT_EQ(presenter->messages.last().message, QStringLiteral("No page size specified."));
    EXPECT_EQ(presenter->messages.last().explanation, QString());
    Globals::loadPaperSizes();
}

// The whole path a user takes: a photo file dropped from a file manager onto a
// frame of the window's view, panned, undone and redone, printed to PDF. The
// printed sheet shows the photo where the view shows it.
TEST_F(PrintTest, DroppedPhotoFilePrintsWhereTheViewShowsIt)
{
    window->addPageFromRow(1); // Two Up: the top frame is 1, 1, 6.5 x 4 inches
    PageDisplay* view = window->Display();
    const PictureFramePtr target = frame(0, 0);
    const auto viewPoint = [view](double pageX, double pageY) {
        return QPoint(view->getPageLeft() + int(pageX), int(pageY) - view->vScrollbar()->value());
    };
    const QPoint centre = viewPoint(4.25 * 72, 3 * 72);
    int pageIndex = -1, pageX = 0, pageY = 0;
    view->convertGlobalToPage(centre.x(), centre.y(), pageIndex, pageX, pageY);
    ASSERT_EQ(pageIndex, 0);
    ASSERT_EQ(page(0)->findFrame(pageX, pageY), 0);

    const QString photoPath = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(TestSupport::quadrantImage(800, 600).save(photoPath, "PNG"));
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(photoPath)});
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(centre, offered, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(centre, offered, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QDropEvent drop(QPointF(centre), offered, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
        ASSERT_TRUE(drop.isAccepted());
        // The view reads the file once the drop event has returned to the source.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(target->hasPhoto());
    EXPECT_EQ(window->undoName(), QStringLiteral("Picture Drop"));
    EXPECT_TRUE(window->isDirty());
    EXPECT_TRUE(window->PrintButton()->isEnabled());

    // Pan the photo down with a drag; the 800 x 600 photo covers the wide frame
    // with rows to spare above and below.
    const auto mouse = [view](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), QPointF(view->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    const PictureFrame::FrameData placed = target->data;
    mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    for (int dy = 5; dy <= 30; dy += 5)
        mouse(QEvent::MouseMove, centre + QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centre + QPoint(0, 30), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    const PictureFrame::FrameData panned = target->data;
    ASSERT_NE(panned.yOffset, placed.yOffset);
    ASSERT_TRUE(window->menuAction(QStringLiteral("EditUndo")));
    EXPECT_EQ(target->data.yOffset, placed.yOffset);
    ASSERT_TRUE(window->menuAction(QStringLiteral("EditRedo")));
    EXPECT_EQ(target->data.yOffset, panned.yOffset);

    answerPrintDialog(pdf);
    window->printAction();
    ASSERT_TRUE(presenter->messages.isEmpty());
    const PdfInfo info = pdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_TRUE(info.pageSize.startsWith(QStringLiteral("612 x 792 pts"))) << info.pageSize.toStdString();
    EXPECT_FALSE(window->isDirty());

    // Sheet and view at 72 pixels per inch, point by point over the frame,
    // away from the photo's colour edges.
    const QImage sheet = pdfPage(pdf, 1, 72);
    ASSERT_EQ(sheet.size(), QSize(612, 792));
    const QImage screen = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::white};
    const auto colourOf = [&colours](QRgb pixel) {
        for (int i = 0; i < colours.size(); ++i) {
            if (near(pixel, colours.at(i)))
                return i;
        }
        return -1;
    };
    const auto uniformOnScreen = [&](QPoint p) {
        const int c = colourOf(screen.pixel(p));
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (colourOf(screen.pixel(p + QPoint(dx, dy))) != c)
                    return false;
        return c >= 0;
    };
    QSet<int> seen;
    int compared = 0;
    for (int y = 72 + 8; y <= 360 - 8; y += 8) {
        for (int x = 72 + 8; x <= 540 - 8; x += 8) {
            const QPoint onScreen = viewPoint(x, y);
            if (!uniformOnScreen(onScreen))
                continue;
            const int expected = colourOf(screen.pixel(onScreen));
            EXPECT_EQ(colourOf(sheet.pixel(x, y)), expected) << "page point " << x << ", " << y;
            seen.insert(expected);
            ++compared;
        }
    }
    EXPECT_GT(compared, 1500);
    EXPECT_EQ(seen.size(), 4); // the four quadrants, no white inside the frame
    // Around the frame the sheet stays white.
    EXPECT_TRUE(near(sheet.pixel(60, 216), Qt::white));
    EXPECT_TRUE(near(sheet.pixel(306, 400), Qt::white));
}

// A photo the sheet shows larger than its pixels reaches the PDF as the part
// of it the frame shows, at the photo's own pixels (the reader enlarges it):
// the embedded picture is that part, block for block, within what the PDF's
// JPEG encoding changes.
TEST_F(PrintTest, EnlargedPhotoReachesThePdfAsThePartShownAtItsOwnPixels)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "pdfimages is needed to read the PDF's pictures";
    window->addPageFromRow(1); // Two Up: the top frame is 6.5 x 4 inches
    // Blocks of 16 pixels, each far in colour from its neighbours.
    const auto blockColour = [](int bx, int by) { return qRgb(bx * 97 % 256, by * 151 % 256, (bx + by) * 61 % 256); };
    QImage photo(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, blockColour(x / 16, y / 16));
    pastePhoto(frame(0, 0), photo);
    const PictureFrame::FrameData d = frame(0, 0)->data;
    const QRect shown(d.xOffset, d.yOffset, int(d.sourceWidth), int(d.sourceHeight));
    ASSERT_NE(shown, photo.rect()); // rows above and below are cut away
    printer->setResolution(300);    // 1950 dots across for 640 columns

    answerPrintDialog(pdf);
    window->printAction();
    ASSERT_TRUE(presenter->messages.isEmpty());
    ASSERT_EQ(pdfInfo(pdf).pages, 1);
    const QString prefix = dir.filePath(QStringLiteral("embedded"));
    QProcess::execute(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, prefix});
    const QImage embedded = QImage(prefix + QStringLiteral("-000.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(embedded.size(), shown.size());
    EXPECT_FALSE(QFile::exists(prefix + QStringLiteral("-001.png")));
    int compared = 0;
    for (int by = 0; by < 30; ++by) {
        for (int bx = 0; bx < 40; ++bx) {
            const QPoint centre(bx * 16 + 8, by * 16 + 8);
            if (!shown.adjusted(4, 4, -4, -4).contains(centre))
                continue;
            const QRgb got = embedded.pixel(centre - shown.topLeft()), want = blockColour(bx, by);
            const int off = std::max({std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                                      std::abs(qBlue(got) - qBlue(want))});
            EXPECT_LE(off, 24) << "block " << bx << ", " << by;
            ++compared;
        }
    }
    EXPECT_GT(compared, 900);
}

// Printing into an image whose horizontal and vertical resolution differ.
TEST_F(PrintTest, UnequalResolutionsScaleEachAxisByItsOwn)
{
    threePages();
    struct Case {
        int hdpi, vdpi;
        bool turned;
    };
    for (const Case& c : {Case{100, 200, false}, Case{200, 100, false}, Case{100, 200, true}}) {
        QImage sheet(c.turned ? 11 * c.hdpi : int(8.5 * c.hdpi), c.turned ? int(8.5 * c.vdpi) : 11 * c.vdpi,
                     QImage::Format_RGB32);
        sheet.setDotsPerMeterX(qRound(c.hdpi / 0.0254));
        sheet.setDotsPerMeterY(qRound(c.vdpi / 0.0254));
        sheet.fill(Qt::white);
        PrintSetup setup;
        ASSERT_TRUE(window->checkPaperSize(sheet, setup));
        EXPECT_EQ(setup.turned, c.turned);
        setup.hres = sheet.logicalDpiX();
        setup.vres = sheet.logicalDpiY();
        QPainter painter(&sheet);
        EXPECT_EQ(window->printPages(painter, setup, 1, 1), 1);
        painter.end();
        // Red frame: page x 1 to 7.5, y 1 to 5 inches.
        const auto at = [&](double x, double y) {
            return c.turned ? sheet.pixel(int((11 - y) * c.hdpi), int(x * c.vdpi))
                            : sheet.pixel(int(x * c.hdpi), int(y * c.vdpi));
        };
        EXPECT_TRUE(near(at(1.1, 1.1), Qt::red)) << c.hdpi << "x" << c.vdpi;
        EXPECT_TRUE(near(at(7.4, 4.9), Qt::red)) << c.hdpi << "x" << c.vdpi;
        EXPECT_TRUE(near(at(0.9, 3), Qt::white)) << c.hdpi << "x" << c.vdpi;
        EXPECT_TRUE(near(at(7.6, 3), Qt::white)) << c.hdpi << "x" << c.vdpi;
        EXPECT_TRUE(near(at(4, 0.9), Qt::white)) << c.hdpi << "x" << c.vdpi;
        EXPECT_TRUE(near(at(4, 5.1), Qt::white)) << c.hdpi << "x" << c.vdpi;
    }
}

} // namespace

namespace {
// A window that notes the application's cursor while its pages are drawn for the printer.
class CursorNotingWindow : public CorvanoWindow {
public:
    QList<Qt::CursorShape> shapes;
    int printPages(QPainter& painter, const PrintSetup& setup, int first, int last,
                   const PageDisplay::PrintProgress& progress) override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        return CorvanoWindow::printPages(painter, setup, first, last, progress);
    }
};
} // namespace

TEST_F(PrintTest, PagesPrintUnderTheWaitCursor)
{
    delete window.data();
    auto* noting = new CursorNotingWindow();
    window = noting;
    window->show();
    window->addPageFromRow(1);
    pastePhoto(frame(0, 0), solidPhoto(Qt::red)->copy());
    answerPrintDialog(pdf);
    window->printAction();
    EXPECT_TRUE(presenter->messages.isEmpty());
    EXPECT_EQ(noting->shapes, QList<Qt::CursorShape>{Qt::WaitCursor});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(pdfInfo(pdf).pages, 1);

    // A job that cannot start gives its message with the cursor back to normal.
    answerPrintDialog(dir.filePath(QStringLiteral("no/such/folder/out.pdf")));
    window->printAction();
    ASSERT_EQ(presenter->messages.size(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {
// A window that watches its print job's progress dialog after each page and,
// when told to, clicks its Cancel button after page cancelAfter.
class ProgressWatchingWindow : public CorvanoWindow {
public:
    int cancelAfter = 0;
    int printed = -1;
    QStringList labels; // the dialog's line when each page was done
    QList<int> values;  // its bar's value then
    bool modal = false;
    int printPages(QPainter& painter, const PrintSetup& setup, int first, int last,
                   const PageDisplay::PrintProgress& progress) override
    {
        printed = CorvanoWindow::printPages(painter, setup, first, last, [&](int done, int total) {
            auto* dialog = findChild<QProgressDialog*>(QStringLiteral("PrintProgress"));
            if (!dialog)
                return progress(done, total);
            labels.append(dialog->labelText());
            modal = dialog->isVisible() && dialog->isModal();
            if (done == cancelAfter) {
                auto* cancel = dialog->findChild<QPushButton*>();
                if (cancel)
                    QTest::mouseClick(cancel, Qt::LeftButton);
            }
            const bool goOn = progress(done, total);
            values.append(dialog->value());
            return goOn;
        });
        return printed;
    }
};
} // namespace

class PrintProgressTest : public PrintTest {
protected:
    // Four One Up pages, each with its own photo.
    void fourPages(ProgressWatchingWindow*& watching)
    {
        delete window.data();
        watching = new ProgressWatchingWindow();
        window = watching;
        window->show();
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 0; i < 4; ++i) {
            window->addPageFromRow(2);
            pastePhoto(frame(i, 0), solidPhoto(colours[i], 1200, 800)->copy());
        }
        ASSERT_TRUE(window->isDirty());
    }
};

TEST_F(PrintProgressTest, ShowsPageNOfMAndPrintsEveryPage)
{
    ProgressWatchingWindow* watching = nullptr;
    fourPages(watching);
    answerPrintDialog(pdf);
    window->printAction();
    EXPECT_TRUE(presenter->messages.isEmpty());
    EXPECT_EQ(watching->printed, 4);
    EXPECT_TRUE(watching->modal);
    EXPECT_EQ(
        watching->labels,
        QStringList({"Printing page 1 of 4", "Printing page 2 of 4", "Printing page 3 of 4", "Printing page 4 of 4"}));
    EXPECT_EQ(watching->values, QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(window->findChild<QProgressDialog*>(), nullptr); // gone with the job
    EXPECT_FALSE(window->isDirty());
    ASSERT_EQ(pdfInfo(pdf).pages, 4);
    // Each sheet shows its own photo where the One Up frame is (0.5, 0.5, 7.5 x 5 inches).
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i) {
        const QImage sheet = pdfPage(pdf, i + 1, 20);
        ASSERT_EQ(sheet.size(), QSize(170, 220));
        EXPECT_TRUE(near(sheet.pixel(85, 60), colours[i])) << i;
        EXPECT_TRUE(near(sheet.pixel(85, 160), Qt::white)) << i;
    }
}

// Cancel after the first page: no PDF is left that could pass for the whole
// print, the photos stay marked as not printed, and no message follows.
TEST_F(PrintProgressTest, CancelAfterTheFirstPageLeavesNoFile)
{
    ProgressWatchingWindow* watching = nullptr;
    fourPages(watching);
    watching->cancelAfter = 1;
    answerPrintDialog(pdf);
    window->printAction();
    EXPECT_EQ(watching->printed, 1);
    EXPECT_EQ(watching->labels, QStringList({"Printing page 1 of 4"}));
    EXPECT_TRUE(presenter->messages.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(window->isDirty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window->findChild<QProgressDialog*>(), nullptr);

    // The next print runs whole again.
    watching->cancelAfter = 0;
    watching->labels.clear();
    answerPrintDialog(pdf);
    window->printAction();
    EXPECT_EQ(watching->printed, 4);
    EXPECT_EQ(pdfInfo(pdf).pages, 4);
    EXPECT_FALSE(window->isDirty());
}

// A new user's first print: no page setup has been made yet, so it is made
// now, and it starts from the paper of the window that prints.
class FirstPrintTest : public MainWindowFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The application as it starts: no printer set up yet.
        App::instance()->resetState();
        MainWindowFixture::SetUp();
        // A custom paper lying on its side, beside the built-in upright ones.
        app->prefs()->setPreference(QLatin1String(PreferenceKeys::kCustomPaperSizes),
                                    PageSizeTag(6, 4, QStringLiteral("Wide"), true).encode(), false);
        Globals::loadPaperSizes();
        window->loadLayouts();
    }
    void TearDown() override
    {
        app->prefs()->setPreference(QLatin1String(PreferenceKeys::kCustomPaperSizes), QString(), false);
        MainWindowFixture::TearDown();
        Globals::loadPaperSizes();
    }
};

TEST_P(FirstPrintTest, StartsFromTheWindowsPaperAndPassesThePaperCheck)
{
    choosePaper(QLatin1String(GetParam()));
    double width = 0, height = 0;
    ASSERT_TRUE(window->getCurrentPageDimensions(width, height));
    ASSERT_EQ(app->getPrinter(), nullptr);
    presenter->pageSetupAnswers = {true};
    presenter->printAnswers = {false};
    window->printAction();
    EXPECT_EQ(presenter->pageSetupCount, 1);
    EXPECT_TRUE(presenter->messages.isEmpty()) << presenter->messages.value(0).message.toStdString();
    EXPECT_EQ(presenter->printCount, 1); // on to the print dialog
    QPrinter* printer = app->getPrinter();
    ASSERT_NE(printer, nullptr);
    const QRectF paper = printer->paperRect(QPrinter::Inch);
    EXPECT_NEAR(paper.width(), width, 0.02 * width);
    EXPECT_NEAR(paper.height(), height, 0.02 * height);
    EXPECT_EQ(printer->pageLayout().orientation(), width > height ? QPageLayout::Landscape : QPageLayout::Portrait);
}

INSTANTIATE_TEST_SUITE_P(Papers, FirstPrintTest, ::testing::Values("ANSI A", "ISO A3", "Wide"));
