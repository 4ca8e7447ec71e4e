/*
 * Runs the bundles' per-row image filter parts over QImage pixels and provides the picture
 * services those parts call back into. run fills the parameter header from the source, an optional
 * mask and a destination. The destination is either a new picture of the same size and format or
 * the source itself. The rows are then split into chunks that the calling thread and helper
 * threads hand to the part; for a new picture, each chunk's rows are first copied from the source.
 * Failures set the filter's errorCode (4 for a bad argument, 2 for an unsupported depth), and no
 * exception leaves runNew or runInPlace.
 */
#include "pluginhost/ImageFilterRunner.h"

#include "platform/Picture.h"
#include "pluginhost/PluginHostInternal.h"
#include "plugins/abi/ChunkBands.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace PluginHostInternal;

// The 32-bit formats store each pixel as a word 0xAARRGGBB. Only on a little-endian machine does
// that put blue in byte 0 and alpha in byte 3.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "32-bit pixel channel offsets assume a little-endian machine");

namespace PluginHostInternal {
Layout layoutOf(const QImage& image)
{
    Layout layout;
    // Any other format leaves depth 0, which every caller treats as unsupported. Format_RGB888 has
    // no alpha byte, hence -1.
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        layout.depth = 32;
        layout.blue = 0;
        layout.green = 1;
        layout.red = 2;
        layout.alpha = 3;
        break;
    case QImage::Format_RGB888:
        layout.depth = 24;
        layout.red = 0;
        layout.green = 1;
        layout.blue = 2;
        layout.alpha = -1;
        break;
    default:
        break;
    }
    return layout;
}
} // namespace PluginHostInternal

namespace ImageFilterRunner {
namespace {
// 0 means no limit beyond the number of cores.
std::atomic<int> g_threadLimit{0};

PictureObject* pictureObject(void* object)
{
    return PluginHost::isPicture(object) ? static_cast<PictureObject*>(object) : nullptr;
}

QImage* imageOf(void* object)
{
    PictureObject* picture = pictureObject(object);
    // This is null for anything that is not a picture object and for a picture without pixels.
    return picture && picture->image && !picture->image->isNull() ? picture->image.get() : nullptr;
}

int threadsFor(const MPImageFilterData* base, int chunks)
{
    // Example: 16 cores, a hint of 4 and 10 chunks give 4 threads. The result is never below 1.
    int threads = threadCount();
    if (base && base->multiprocessingHint > 0)
        threads = std::min(threads, int(base->multiprocessingHint));
    return std::max(1, std::min(threads, chunks));
}

// Hands out chunks of rows, each starting at a multiple of 4, to the calling thread and its
// helpers until every row is done. false when a chunk's work threw: the other chunks stop, and
// nothing unwinds through a helper thread.
template <class Work>
bool forEachChunk(int height, int width, int threads, Work&& work)
{
    // About 64K pixels a chunk keeps a chunk's rows in the cache between the copy and the part.
    int chunkRows = std::clamp((65536 / std::max(width, 1) + 3) / 4 * 4, 4, 256);
    // Example: width 1000 gives 65536/1000 = 65, rounded up to 68 rows a chunk, so a height of
    // 1000 makes 15 chunks. Width 100 would give 656 and is clamped to 256, while width 100000
    // gives 0 and is clamped to 4.
    const int chunks = (height + chunkRows - 1) / chunkRows;
    // A picture with a single chunk runs on the calling thread alone.
    threads = std::max(1, std::min(threads, chunks));
    plugin::ChunkBands bands(chunks, threads);
    std::atomic<bool> failed{false};
    const auto worker = [&] {
        try {
            // Each worker joins the bands and takes chunks from them. Once any chunk has thrown,
            // the remaining chunks return false without being worked.
            bands.forEach(bands.join(), [&](int chunk) {
                if (failed.load(std::memory_order_relaxed))
                    return false;
                const int first = chunk * chunkRows;
                work(first, std::min(height, first + chunkRows));
                return true;
            });
        } catch (...) {
            // The exception stops here, because an exception leaving a std::thread's function
            // would call std::terminate.
            failed = true;
        }
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(worker);
        } catch (...) {
            break; // fewer threads: the remaining chunks still get done below
        }
    }
    // Every helper is joined before returning, because the workers use this frame's locals by
    // reference.
    worker();
    for (std::thread& helper : helpers)
        helper.join();
    return !failed;
}

void* run(MPImageFilterData* base, void* params, MPPartRoutine part, MPPartRoutine maskPart, void* source, void* mask,
          bool inPlace)
{
    // This records the code on the filter, when there is one, and gives the nil result.
    const auto fail = [base](std::int32_t code) -> void* {
        if (base)
            base->errorCode = code;
        return nullptr;
    };
    if (!params || !part)
        return fail(4);
    QImage* sourceImage = imageOf(source);
    if (!sourceImage)
        return fail(4);
    const Layout layout = layoutOf(*sourceImage);
    if (layout.depth == 0)
        return fail(2);
    const int width = sourceImage->width();
    const int height = sourceImage->height();
    const QImage* maskImage = nullptr;
    Layout maskLayout;
    if (mask) {
        maskImage = imageOf(mask);
        // The mask may be larger than the source but never smaller; the parts read only the
        // source's width and height of it.
        if (!maskImage || maskImage->width() < width || maskImage->height() < height)
            return fail(4);
        maskLayout = layoutOf(*maskImage);
        if (maskLayout.depth == 0)
            return fail(4);
    }

    void* result = source;
    QImage* destination = sourceImage;
    if (!inPlace) {
        // The destination has the same format and width as the source, so its rows are as long as
        // the source's. The row copy below relies on that.
        auto image = std::make_shared<QImage>(width, height, sourceImage->format());
        if (image->isNull())
            return fail(4);
        Picture::preferLargePages(*image);
        result = PluginHost::newPicture(image);
        if (!result)
            return fail(4);
        destination = image.get();
    }
    // Reading never detaches the source's pixels; only an in-place run writes them.
    const std::uint8_t* sourceBits = inPlace ? sourceImage->bits() : sourceImage->constBits();
    std::uint8_t* destinationBits = destination->bits();
    if (!sourceBits || !destinationBits) {
        // Only a picture made here is dropped on failure; in place, the object is the caller's
        // source.
        PluginHost::unlockObject(inPlace ? nullptr : result);
        return fail(4);
    }

    auto* header = static_cast<MPParamsHeader*>(params);
    // Row pad example: width 10 in Format_RGB888 has a step of 3, and Qt rounds each row to 32
    // bytes, so the pad is 2.
    const int step = layout.depth / 8;
    header->width = width;
    header->height = height;
    header->rowsDone = 0;
    header->source = sourceBits;
    header->destination = destinationBits;
    header->sourceRowBytes = std::int32_t(sourceImage->bytesPerLine());
    header->sourceRowPad = header->sourceRowBytes - width * step;
    header->destinationRowBytes = std::int32_t(destination->bytesPerLine());
    header->destinationRowPad = header->destinationRowBytes - width * step;
    header->pixelStep = step;
    header->alpha = layout.alpha;
    header->red = layout.red;
    header->green = layout.green;
    header->blue = layout.blue;
    header->mask = maskImage ? maskImage->constBits() : nullptr;
    header->maskRowBytes = maskImage ? std::int32_t(maskImage->bytesPerLine()) : 0;
    header->maskPixelStep = maskImage ? maskLayout.depth / 8 : 0;
    header->maskRowPad = maskImage ? header->maskRowBytes - width * header->maskPixelStep : 0;
    header->maskRed = maskLayout.red;
    header->maskGreen = maskLayout.green;
    header->maskBlue = maskLayout.blue;

    // The mask part runs only when there is a mask and the filter supplies a mask part. Otherwise
    // the plain part runs and ignores the mask.
    const MPPartRoutine routine = maskImage && maskPart ? maskPart : part;
    const qsizetype lineBytes = sourceImage->bytesPerLine();
    // The number of 4-row groups only caps the thread count here; forEachChunk decides the real
    // chunk size.
    const bool done = forEachChunk(height, width, threadsFor(base, (height + 3) / 4), [&](int first, int end) {
        // Each chunk copies its own rows just before the part runs on them, so any pixel the part
        // skips keeps the source's value.
        if (!inPlace)
            std::memcpy(destinationBits + qsizetype(first) * lineBytes, sourceBits + qsizetype(first) * lineBytes,
                        size_t(lineBytes) * size_t(end - first));
        MPParamBlock block{first, end, params};
        routine(&block);
    });
    if (!done) {
        if (!inPlace)
            PluginHost::unlockObject(result);
        return fail(4);
    }
    return result;
}

// The channel-table parts: every colour channel through its table, alpha as it was.
template <int Step>
void tablePart(MPParamBlock* block)
{
    auto* p = static_cast<MPChannelTables*>(block->params);
    MPParamsHeader& h = p->header;
    const std::uint8_t* tr = p->red;
    const std::uint8_t* tg = p->green;
    const std::uint8_t* tb = p->blue;
    const int r = h.red, g = h.green, b = h.blue;
    for (int y = block->firstRow; y < block->endRow; ++y) {
        const std::uint8_t* s = h.source + qsizetype(y) * h.sourceRowBytes;
        std::uint8_t* d = h.destination + qsizetype(y) * h.destinationRowBytes;
        if constexpr (Step == 4) {
            // Blue, green, red, alpha in memory: one load and one store a pixel.
            for (int x = 0; x < h.width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, s + 4 * x, 4);
                // Example: the bytes 10 20 30 FF load as 0xFF302010. Red is then looked up at
                // 0x30, green at 0x20 and blue at 0x10, and the alpha byte is kept.
                v = (v & 0xFF000000u) | (std::uint32_t(tr[(v >> 16) & 255]) << 16)
                    | (std::uint32_t(tg[(v >> 8) & 255]) << 8) | tb[v & 255];
                std::memcpy(d + 4 * x, &v, 4);
            }
        } else {
            // Alpha, where there is one, is not written: the destination already holds it, either
            // from the row copy or, in place, as the source itself.
            for (int x = 0; x < h.width; ++x, s += Step, d += Step) {
                d[r] = tr[s[r]];
                d[g] = tg[s[g]];
                d[b] = tb[s[b]];
            }
        }
        mpRowDone(h);
    }
}

void tableMaskPart(MPParamBlock* block)
{
    auto* p = static_cast<MPChannelTables*>(block->params);
    MPParamsHeader& h = p->header;
    const int r = h.red, g = h.green, b = h.blue;
    const int mr = h.maskRed, mg = h.maskGreen, mb = h.maskBlue;
    for (int y = block->firstRow; y < block->endRow; ++y) {
        const std::uint8_t* s = h.source + qsizetype(y) * h.sourceRowBytes;
        std::uint8_t* d = h.destination + qsizetype(y) * h.destinationRowBytes;
        const std::uint8_t* m = h.mask + qsizetype(y) * h.maskRowBytes;
        for (int x = 0; x < h.width; ++x, s += h.pixelStep, d += h.pixelStep, m += h.maskPixelStep) {
            const int er = p->red[s[r]], eg = p->green[s[g]], eb = p->blue[s[b]];
            // A black mask pixel takes the full effect.
            if (m[mr] == 0 && m[mg] == 0 && m[mb] == 0) {
                d[r] = std::uint8_t(er);
                d[g] = std::uint8_t(eg);
                d[b] = std::uint8_t(eb);
            } else {
                const int sr = s[r], sg = s[g], sb = s[b];
                // Other mask values blend effect and source channel by channel. Mask 128, effect 0
                // and source 200 give (0 + 25600) >> 8 = 100. Mask 255 gives 200 * 255 >> 8 = 199,
                // almost the source.
                d[r] = std::uint8_t((er * (255 - m[mr]) + sr * m[mr]) >> 8);
                d[g] = std::uint8_t((eg * (255 - m[mg]) + sg * m[mg]) >> 8);
                d[b] = std::uint8_t((eb * (255 - m[mb]) + sb * m[mb]) >> 8);
            }
        }
        mpRowDone(h);
    }
}

void tableDispatch(MPParamBlock* block)
{
    // 32-bit pictures get the word-at-a-time loop and 24-bit ones the byte loop.
    if (static_cast<MPChannelTables*>(block->params)->header.pixelStep == 4)
        tablePart<4>(block);
    else
        tablePart<3>(block);
}

void* tables(MPImageFilterData* base, void* source, void* mask, MPChannelTables* params, bool inPlace)
{
    // All three tables must be present before any row is touched.
    if (!params || !params->red || !params->green || !params->blue) {
        if (base)
            base->errorCode = 4;
        return nullptr;
    }
    return run(base, params, &tableDispatch, &tableMaskPart, source, mask, inPlace);
}

void* tablesNew(MPImageFilterData* base, void* source, void* mask, MPChannelTables* params)
{
    return tables(base, source, mask, params, false);
}

void* tablesInPlace(MPImageFilterData* base, void* source, void* mask, MPChannelTables* params)
{
    return tables(base, source, mask, params, true);
}
} // namespace

std::int32_t lockPictureDescription(void* picture, PictureDescription* description)
{
    if (!description)
        return 0;
    *description = PictureDescription{};
    // The description was cleared above, so a 0 result leaves no stale pixels in it.
    QImage* image = imageOf(picture);
    if (!image)
        return 0;
    const Layout layout = layoutOf(*image);
    // A picture whose pixels another picture shares is only read through a lock (effects write
    // their new pictures, and in place only through the runner): no copy, and no write to a
    // picture another thread may be drawing.
    std::uint8_t* pixels = image->isDetached() ? image->bits() : const_cast<std::uint8_t*>(image->constBits());
    if (!pixels)
        return 0;
    description->world = image;
    description->width = image->width();
    description->height = image->height();
    // Layouts the effects do not take report a depth they refuse, never a 24 or 32 they
    // would misread.
    const int depth = image->depth();
    // Example: a 32-bit format other than the two handled reports 0, while an 8-bit format reports
    // 8.
    description->depth = layout.depth ? layout.depth : (depth == 24 || depth == 32 ? 0 : depth);
    description->rowBytes = std::int32_t(image->bytesPerLine());
    description->pixels = pixels;
    description->alpha = layout.alpha;
    description->red = layout.red;
    description->green = layout.green;
    description->blue = layout.blue;
    return 1;
}

void unlockPictureDescription(void*)
{
    // The pixels of a QImage stay where they are while nothing else writes the picture.
}

void* newPicture(std::int32_t width, std::int32_t height, std::int32_t depth)
{
    if (width <= 0 || height <= 0 || (depth != 32 && depth != 24))
        return nullptr;
    // An allocation that throws gives null, as does an image that comes out null.
    try {
        auto image =
            std::make_shared<QImage>(width, height, depth == 32 ? QImage::Format_RGB32 : QImage::Format_RGB888);
        if (image->isNull())
            return nullptr;
        Picture::preferLargePages(*image);
        // White, row pads included; large pictures are filled on every core.
        std::uint8_t* bits = image->bits();
        const qsizetype lineBytes = image->bytesPerLine();
        (void)forEachChunk(height, width, threadCount(), [&](int first, int end) {
            std::memset(bits + qsizetype(first) * lineBytes, 0xFF, size_t(lineBytes) * size_t(end - first));
        });
        return PluginHost::newPicture(image);
    } catch (...) {
        return nullptr;
    }
}

void* getPictureMask(void* picture, bool create)
{
    PictureObject* object = pictureObject(picture);
    if (!object)
        return nullptr;
    // A mask is made only when asked for and missing; an existing mask is returned as it is.
    if (!object->mask && create && object->image && !object->image->isNull()) {
        // A new mask lets the whole picture through: black everywhere.
        try {
            auto mask = std::make_shared<QImage>(object->image->size(), QImage::Format_RGB32);
            if (mask->isNull())
                return nullptr;
            Picture::preferLargePages(*mask);
            mask->fill(Qt::black);
            object->mask = PluginHost::newPicture(mask);
        } catch (...) {
            return nullptr;
        }
    }
    // The caller gets a reference of its own to the mask.
    PluginHost::lockObject(object->mask);
    return object->mask;
}

void setPictureMask(void* picture, void* mask)
{
    PictureObject* object = pictureObject(picture);
    // Setting the mask the picture already has does nothing, which keeps the unlock below from
    // dropping its only reference. A mask that is not a picture is ignored, and a null mask clears
    // the current one.
    if (!object || (mask && !PluginHost::isPicture(mask)) || object->mask == mask)
        return;
    PluginHost::lockObject(mask);
    PluginHost::unlockObject(object->mask);
    object->mask = mask;
}

void* runNew(MPImageFilterData* base, void* params, MPPartRoutine part, MPPartRoutine maskPart, void* source,
             void* mask, std::int32_t)
{
    // The last argument is not used. Any exception becomes error 4 and a null result, so no
    // exception leaves this function.
    try {
        return run(base, params, part, maskPart, source, mask, false);
    } catch (...) {
        if (base)
            base->errorCode = 4;
        return nullptr;
    }
}

void* runInPlace(MPImageFilterData* base, void* params, MPPartRoutine part, MPPartRoutine maskPart, void* source,
                 void* mask, std::int32_t)
{
    try {
        return run(base, params, part, maskPart, source, mask, true);
    } catch (...) {
        if (base)
            base->errorCode = 4;
        return nullptr;
    }
}

MPChannelTableRoutine channelTableRoutine(std::int32_t mode)
{
    // Any other mode gives no routine.
    if (mode == kMPNewPicture)
        return &tablesNew;
    if (mode == kMPInPlace)
        return &tablesInPlace;
    return nullptr;
}

void setThreadLimit(int threads)
{
    // A negative limit is stored as 0, which means no limit.
    g_threadLimit.store(std::max(0, threads));
}

int threadCount()
{
    // hardware_concurrency may report 0, which is counted as one core. A limit of 8 on 4 cores
    // gives 4.
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    const int limit = g_threadLimit.load();
    return limit > 0 ? std::min(limit, cores) : cores;
}

} // namespace ImageFilterRunner
