// Layout text as a user's template file holds it: validation, parsing, the
// text composed again, the icon, a page built from it and that page drawn, as
// the program does.
#include "FuzzSupport.h"

#include "model/Layout.h"
#include "model/LayoutFile.h"
#include "model/Page.h"
#include "model/PictureFrame.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The program reads template files as UTF-8 with every line end made CR.
    const QString text = LayoutFile::normalizeLineEndings(QString::fromUtf8(FuzzSupport::bytes(data, size)));
    int lineNumber = 0;
    QString message;
    const bool valid = LayoutFile::valadateLayout(text, lineNumber, message);
    (void)LayoutFile::compose(LayoutFile::parse(text));

    Layout layout(text);
    for (int i = 0; i < layout.layouts.size(); ++i)
        (void)layout.getLayoutString(i);
    int a = 0, b = 0;
    (void)layout.detectOverlap(a, b);
    // Only templates that pass validation are listed, and the window adds a page
    // only within the pixel budget.
    (void)Page::refusalMessage(layout);
    if (!valid || !Page::fitsPixelBudget(layout))
        return 0;

    FuzzHost host;
    auto page = std::make_shared<Page>(&host, layout);
    host.addPage(page);
    for (int i = 0; i <= page->getFrameCount(); ++i)
        host.selectFrame(page->getFrame(i));
    (void)page->findFrame(10, 10);
    QImage sheet(64, 64, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    page->draw(painter, -5, -5);
    return 0;
}
