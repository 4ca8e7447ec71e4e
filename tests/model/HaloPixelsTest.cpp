// The selection halo's pixels, pinned against the plain way of making it: the
// seven rings drawn into a mask as large as the halo, turned into opacity.
#include "ModelTestHost.h"
#include "app/App.h"
#include "core/Globals.h"
#include "model/PictureFrame.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr int n = PictureFrame::kHaloRings;

// The halo of a w by h pixel frame, every pixel computed from a full-size mask.
QImage referenceHalo(int w, int h)
{
    const QSize size(w + 2 * n, h + 2 * n);
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::white);
    {
        QPainter m(&mask);
        m.setBrush(Qt::NoBrush);
        for (int i = 0; i <= n; ++i) {
            m.setPen(QPen(Globals::maskBorderColors.at(i), 1));
            const int left = n - i - 1;
            const QRect ring(left, left, w + 2 * i + 1, h + 2 * i + 1);
            if (i == 0)
                m.drawRect(ring);
            else
                m.drawRoundedRect(ring, i, i);
        }
    }
    QImage halo(size, QImage::Format_ARGB32_Premultiplied);
    const QColor colour = Globals::borderColor;
    for (int row = 0; row < size.height(); ++row)
        for (int col = 0; col < size.width(); ++col)
            halo.setPixel(
                col, row,
                qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), 255 - qGray(mask.pixel(col, row)))));
    return halo;
}

// The halo as drawSelectionBorder puts it on a canvas, transparent or white.
QImage drawnHalo(const PictureFrame& frame, int w, int h, bool onWhite)
{
    QImage canvas(w + 2 * n + 10, h + 2 * n + 10, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(onWhite ? Qt::white : Qt::transparent);
    QPainter g(&canvas);
    frame.drawSelectionBorder(g, n + 5, n + 5);
    return canvas;
}

QImage drawnReference(int w, int h, bool onWhite)
{
    QImage canvas(w + 2 * n + 10, h + 2 * n + 10, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(onWhite ? Qt::white : Qt::transparent);
    QPainter g(&canvas);
    g.drawImage(5, 5, referenceHalo(w, h));
    return canvas;
}

} // namespace

TEST(HaloPixels, SameAsTheFullMaskForEverySize)
{
    Globals::computeFrameColors();
    ModelTestHost host;
    // Frames of one pixel, narrower than the rings, just wider, and long strips.
    const QSize sizes[] = {{1, 1},   {1, 40},  {40, 1},  {2, 2},   {5, 7},     {11, 13},  {12, 12},
                           {13, 14}, {14, 30}, {25, 25}, {100, 3}, {216, 144}, {611, 17}, {37, 901}};
    for (QSize s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width() << " x " << s.height());
        auto frame = std::make_shared<PictureFrame>(&host, nullptr, 1, 1, s.width() / 72.0, s.height() / 72.0);
        ASSERT_EQ(frame->display->size(), s);
        for (bool onWhite : {false, true}) {
            const QImage drawn = drawnHalo(*frame, s.width(), s.height(), onWhite);
            const QImage expected = drawnReference(s.width(), s.height(), onWhite);
            int differ = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    differ += drawn.pixel(x, y) != expected.pixel(x, y);
            EXPECT_EQ(differ, 0) << (onWhite ? "on white" : "on transparent");
        }
    }
}

// A frame near the pixel budget keeps only the band around it, and its corners
// look as any frame's do.
TEST(HaloPixels, CostFollowsThePerimeterNotTheArea)
{
    Globals::computeFrameColors();
    ModelTestHost host;
    const int side = 7956; // 110.5 inches: 63.5 megapixels of halo when kept whole
    auto big = std::make_shared<PictureFrame>(&host, nullptr, 0, 0, side / 72.0, side / 72.0);
    auto small = std::make_shared<PictureFrame>(&host, nullptr, 0, 0, 30 / 72.0, 30 / 72.0);
    const qint64 band = 4LL * (side + 2 * n) * n * 4;
    EXPECT_LE(big->selectionBorderBytes(), band);
    EXPECT_GT(big->selectionBorderBytes(), 0);

    // The four corners of the big frame's halo, each seen through a 24-pixel
    // window, against the same corners of a 30-pixel frame.
    const auto corner = [](const PictureFrame& frame, int frameSide, int cx, int cy) {
        QImage canvas(24, 24, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter g(&canvas);
        // Frame's top-left pixel placed so that the chosen corner of its halo falls in the window.
        frame.drawSelectionBorder(g, n - cx * (frameSide + 2 * n - 24), n - cy * (frameSide + 2 * n - 24));
        return canvas;
    };
    for (int cx : {0, 1})
        for (int cy : {0, 1})
            EXPECT_EQ(corner(*big, side, cx, cy), corner(*small, 30, cx, cy)) << cx << "," << cy;
}
