// The 72-byte placement record a paste takes from the clipboard, applied to a
// frame holding a small photo; the rest of the input drives pans, zooms,
// turns and renders, then the page is printed into a small sheet.
#include "FuzzSupport.h"

#include "model/Layout.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "model/PrintSetup.h"
#include "platform/Picture.h"

#include <QImage>
#include <QPainter>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < size_t(PictureFrame::FrameData::kByteSize))
        return 0;
    static const Layout layout(QStringLiteral("NAfuzz\rPW3\rPH2\rLO0.25 0.25 1.5 1\rLO1.5 0.5 1 1.25"));
    static const PicturePtr photo = [] {
        PicturePtr p = Picture::create(48, 30);
        QPainter g(p.get());
        g.fillRect(0, 0, 24, 15, Qt::red);
        g.fillRect(24, 15, 24, 15, Qt::blue);
        return p;
    }();

    FuzzHost host;
    auto page = std::make_shared<Page>(&host, layout);
    host.addPage(page);
    const PictureFramePtr frame = page->getFrame(data[0] & 1);
    frame->setPicture(photo, true);
    (void)frame->applyPastedFrameData(FuzzSupport::bytes(data, PictureFrame::FrameData::kByteSize));

    // Then what a user does to the pasted frame: 3-byte commands.
    for (size_t i = PictureFrame::FrameData::kByteSize; i + 3 <= size; i += 3) {
        const int a = int8_t(data[i + 1]), b = int8_t(data[i + 2]);
        switch (data[i] % 8) {
        case 0:
            frame->movePicture(a * 4, b * 4);
            break;
        case 1:
            frame->scalePicture(a * 16);
            break;
        case 2:
            frame->rotateLeft();
            break;
        case 3:
            frame->rotateRight();
            break;
        case 4:
            frame->rotate180();
            break;
        case 5:
            frame->centerPhoto();
            break;
        case 6:
            frame->imageReset();
            break;
        case 7: {
            // Copy to the other frame through the clipboard form.
            const PictureFramePtr other = page->getFrame(1 - (data[0] & 1));
            other->setPicture(photo, true);
            (void)other->applyPastedFrameData(frame->data.stringValue(false));
            break;
        }
        }
    }

    QImage sheet(96, 64, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter g(&sheet);
        page->draw(g, 0, 0);
        frame->drawSelectionBorder(g, 4, 4);
    }
    const PrintSetup setups[] = {{72, 72, 0, 0, false}, {144, 96, -3, 5, true}};
    for (const PrintSetup& setup : setups) {
        QPainter g(&sheet);
        (void)page->print(g, setup);
    }
    return 0;
}
