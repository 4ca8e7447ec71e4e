// The page list and printing.
#include "pageview/PageViewFixture.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTransform>

namespace {

class PageDisplayPagesTest : public PageViewTest {
protected:
    QList<int> numbers() const
    {
        QList<int> result;
        for (const PagePtr& page : view->getPages())
            result << page->pageNumber;
        return result;
    }

    // Pages whose first frame holds a photo where photos[i] is true.
    void addPages(const QList<bool>& photos)
    {
        for (bool withPhoto : photos) {
            PagePtr page = addTemplatePage({QRectF(1, 1, 4, 3)});
            if (withPhoto)
                page->frames[0]->setPicture(photo(), true);
        }
    }

    // Sheets a print of the range feeds, read back from a PDF with pdfinfo.
    int sheetsPrinted(int first, int last, int* printed)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.pdf");
        {
            QPdfWriter writer(path);
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            PrintSetup setup;
            *printed = view->print(painter, setup, first, last);
        }
        QProcess info;
        info.start("pdfinfo", {path});
        info.waitForFinished();
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        const qsizetype at = out.indexOf("Pages:");
        return at < 0 ? -1 : out.mid(at + 6).section('\n', 0, 0).trimmed().toInt();
    }
};

TEST_F(PageDisplayPagesTest, PagesAreNumberedInOrder)
{
    addPages({false, false, false});
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3}));
    const PagePtr second = view->getPages()[1];
    view->deletePage(1);
    EXPECT_EQ(numbers(), QList<int>({1, 2}));
    view->insertPage(second, 0);
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3}));
    EXPECT_EQ(view->getPages()[0], second);
    view->addPage(nullptr);
    EXPECT_EQ(view->getPageCount(), 3);
    // Out-of-range indexes change nothing instead of crashing.
    view->deletePage(3);
    view->insertPage(second, 5);
    EXPECT_EQ(view->getPageCount(), 3);
    view->deleteAll();
    EXPECT_EQ(view->getPageCount(), 0);
    view->deleteLastPage();
    EXPECT_EQ(view->getPageCount(), 0);
    EXPECT_EQ(view->vScrollbar()->maximum(), 0);
}

TEST_F(PageDisplayPagesTest, HasPhotosAcrossPages)
{
    EXPECT_FALSE(view->hasPhotos());
    addPages({false, false});
    EXPECT_FALSE(view->hasPhotos());
    view->getPages()[1]->frames[0]->setPicture(photo(), true);
    EXPECT_TRUE(view->hasPhotos());
}

TEST_F(PageDisplayPagesTest, PrintFeedsNoBlankSheet)
{
    struct Case {
        QList<bool> photos;
        int first, last;
        int printed;
    };
    const Case cases[] = {
        {{true, false, true}, 0, 0, 2}, // all pages; the empty page takes no sheet
        {{true, true, false}, 1, 3, 2}, // nothing after the last page that prints
        {{true, true, true}, 1, 9999, 3}, {{true, true, true}, 2, 2, 1},
        {{false, true, true}, 1, 1, 0},   {{true, true, true}, 4, 9, 0}, // the range starts beyond the document
    };
    for (const Case& c : cases) {
        view->deleteAll();
        addPages(c.photos);
        int printed = -1;
        const int sheets = sheetsPrinted(c.first, c.last, &printed);
        EXPECT_EQ(printed, c.printed) << c.first << "-" << c.last;
        if (c.printed > 0) {
            EXPECT_EQ(sheets, c.printed) << c.first << "-" << c.last;
        }
    }
}

// An asymmetric page: a photo panned away from its centre in a wide frame near
// the top left, a second one rotated in a tall frame lower down.
class PageDisplayTurnedPrintTest : public PageViewTest {};

TEST_F(PageDisplayTurnedPrintTest, TurnedPrintIsTheUprightPrintTurned)
{
    PagePtr page = addTemplatePage({QRectF(0.5, 0.75, 4, 2.5), QRectF(5, 4, 2.5, 5)});
    page->frames[0]->setPicture(photo(900, 500), true);
    page->frames[0]->scalePicture(-80);
    page->frames[0]->movePicture(-60, 25);
    page->frames[1]->setPicture(photo(500, 300), true);
    page->frames[1]->rotateRight();

    struct Case {
        double hres, vres; // of the upright print
    };
    for (const Case c : {Case{30, 30}, Case{20, 36}}) {
        const QSize upright(int(8.5 * c.hres), int(11 * c.vres));
        QImage expected(upright, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            PrintSetup setup;
            setup.hres = c.hres;
            setup.vres = c.vres;
            EXPECT_EQ(view->print(painter, setup), 1);
        }
        // The sheet lies turned: its width is the page's height. The device's
        // resolution across the sheet is the one that runs down the page.
        QImage sheet(upright.height(), upright.width(), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        {
            QPainter painter(&sheet);
            PrintSetup setup;
            setup.hres = c.vres;
            setup.vres = c.hres;
            setup.turned = true;
            EXPECT_EQ(view->print(painter, setup), 1);
        }
        const QImage turnedBack = sheet.transformed(QTransform().rotate(-90));
        ASSERT_EQ(turnedBack.size(), expected.size());
        // The photos printed, and the turned sheet is the upright page turned, never mirrored.
        const QPoint probe(int(0.6 * c.hres), int(0.85 * c.vres));
        EXPECT_NE(expected.pixel(probe), qRgb(255, 255, 255));
        EXPECT_TRUE(turnedBack == expected) << c.hres << "x" << c.vres;
    }
}

} // namespace
