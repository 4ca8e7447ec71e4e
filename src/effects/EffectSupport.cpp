/*
 * Provides the shared machinery of the effects: forEachBand splits rows into bands of 32 that the
 * calling thread and up to one helper per extra core take in turn. mapRows builds the output
 * picture, takes its row pointers once, and runs a row function over the area under forEachBand.
 * mapChannels and the templated mapPixels sit on top of mapRows. whole runs an effect over a full
 * picture and then blends in the mask with blendMask.
 */
#include "effects/EffectSupport.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace EffectSupport {

namespace {
// Small bands keep the cores evenly loaded and let a stop take effect quickly.
constexpr int kBandRows = 32;
} // namespace

bool forEachBand(int rows, const std::function<void(int, int)>& work, const Cancel* cancel)
{
    // With no rows, the result only reports whether the flag was already raised.
    if (rows <= 0)
        return !(cancel && cancel->load());
    // Example: 100 rows give 4 bands, covering rows 0-31, 32-63, 64-95 and 96-99.
    const int bands = (rows + kBandRows - 1) / kBandRows;
    std::atomic<int> next{0};
    const auto run = [&] {
        for (;;) {
            if (cancel && cancel->load(std::memory_order_relaxed))
                return;
            // Each band is handed out exactly once by the atomic counter, in whatever order the
            // threads reach it.
            const int band = next.fetch_add(1);
            if (band >= bands)
                return;
            const int y0 = band * kBandRows;
            work(y0, std::min(rows, y0 + kBandRows));
        }
    };
    // There are never more threads than bands, and at least one, even when hardware_concurrency
    // reports 0.
    const int threads = std::min<int>(bands, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> helpers;
    helpers.reserve(threads > 0 ? threads - 1 : 0);
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back(run);
    // The calling thread works too and then waits for its helpers, so all work is finished when
    // the function returns.
    run();
    for (std::thread& t : helpers)
        t.join();
    // A flag raised after the last band still counts as a stop, and the result is discarded.
    return !(cancel && cancel->load());
}

QImage asRgb32(const QImage& source)
{
    // A null picture is passed through as it is, and mapRows then refuses it.
    if (source.format() == QImage::Format_RGB32 || source.isNull())
        return source;
    if (!source.hasAlphaChannel())
        return source.convertToFormat(QImage::Format_RGB32);
    // Transparent parts over white, as every working picture is.
    PicturePtr flat = Picture::fromImage(source);
    return flat ? *flat : QImage();
}

QImage mapRows(const QImage& sourceImage, const QRect& area, const std::function<void(int, QRgb*)>& row,
               const Cancel* cancel)
{
    if (sourceImage.isNull() || area.isEmpty() || !sourceImage.rect().contains(area))
        return QImage();
    QImage out(area.size(), QImage::Format_RGB32);
    if (out.isNull())
        return QImage();
    const RowWriter lines(out);
    const bool done = forEachBand(
        area.height(),
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                row(area.top() + y, lines[y]);
        },
        cancel);
    // A stopped run may have left rows unwritten, so its picture is dropped.
    return done ? out : QImage();
}

QImage mapChannels(const QImage& source, const QRect& area, const uchar* red, const uchar* green, const uchar* blue,
                   const Cancel* cancel)
{
    return mapPixels(
        source, area,
        [=](QRgb p) {
            // The tables are captured as pointers, so they must stay alive until the call returns.
            return 0xff000000u | (uint(red[(p >> 16) & 0xff]) << 16) | (uint(green[(p >> 8) & 0xff]) << 8)
                | blue[p & 0xff];
        },
        cancel);
}

PicturePtr filled(int width, int height, QRgb colour)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto picture = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
    if (picture->isNull())
        return nullptr;
    const RowWriter lines(*picture);
    // This fill takes no stop flag, so it always covers every row.
    forEachBand(height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            QRgb* line = lines[y];
            // The colour is forced opaque regardless of its alpha bits.
            std::fill(line, line + width, colour | 0xff000000u);
        }
    });
    return picture;
}

void blendMask(QImage& effect, const QImage& sourceImage, const QImage& maskImage)
{
    const QImage source = asRgb32(sourceImage);
    const QImage mask = asRgb32(maskImage);
    const int width = effect.width();
    const RowWriter lines(effect);
    forEachBand(effect.height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            QRgb* e = lines[y];
            const QRgb* s = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                // Pixels where the mask is black keep the effect untouched.
                if ((m[x] & 0xffffff) == 0)
                    continue;
                const auto mix = [&](int shift) {
                    const uint mv = (m[x] >> shift) & 0xff;
                    // Example: with m = 128, effect 200 and source 100, (200 * 127 + 100 * 128) >>
                    // 8 = 38200 >> 8 = 149.
                    return (((e[x] >> shift) & 0xff) * (255 - mv) + ((s[x] >> shift) & 0xff) * mv) >> 8;
                };
                e[x] = 0xff000000u | (mix(16) << 16) | (mix(8) << 8) | mix(0);
            }
        }
    });
}

PicturePtr whole(const PicturePtr& source, const PicturePtr& mask,
                 const std::function<QImage(const QImage&, const QRect&)>& region)
{
    if (!source || source->isNull())
        return nullptr;
    // The size is checked before any work, so a mismatched mask costs nothing.
    if (mask && mask->size() != source->size())
        return nullptr;
    QImage result = region(*source, source->rect());
    if (result.isNull())
        return nullptr;
    if (mask)
        blendMask(result, *source, *mask);
    return std::make_shared<QImage>(std::move(result));
}

} // namespace EffectSupport
