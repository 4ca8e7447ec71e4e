#pragma once
// The pixel layer compiled into every bundle: the cached host routines, locking a picture's
// pixels, progress reports, the copy of a source's mask onto a result, the mask blend rule, and
// the start-up every bundle's entry runs. No framework types: the host is reached only through
// the resolver the entry receives.
#include "plugins/abi/ChunkBands.h"
#include "plugins/abi/MPImageFilter.h"
#include "plugins/abi/PixelView.h"
#include "plugins/abi/PluginRecords.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <thread>
#include <vector>

#define CORVANO_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace plugin {

// The host routine of that name, resolved on first use and cached; null when the host has none
// (a later call asks again).
void* hostRoutine(const char* name);

// Entry steps shared by every bundle: keeps the resolver, tells the host the record version,
// asks the host's version and loads the object routines. Returns the host version, or a
// negative value when the bundle must register nothing (no "RegisterPluginVersion", or a host
// older than 5.5 or without "HostVersion").
double start(CorvanoResolver resolver);

// Registration, with the method table converted to the older record form for hosts before 5.9
// (the converted table is made once and kept for the process). Missing host routines leave the
// member unregistered.
void registerClass(PluginClassRecord& record, double hostVersion);
void registerMethod(const PluginMethodRecord& record);

// A bundle's whole entry: the start-up steps, then its global methods and its classes in the
// order given; nothing when the host is refused, and no exception leaves it.
void registerBundle(CorvanoResolver resolver, std::initializer_list<const PluginMethodRecord*> methods,
                    std::initializer_list<PluginClassRecord*> classes) noexcept;

// Counted references through the host ("LockObject", "UnlockObject"); null is ignored.
void lockObject(void* object);
void unlockObject(void* object);

// One locked picture.
struct EBitmap {
    void* picture = nullptr;
    PictureDescription description{};
    std::uint8_t* base = nullptr;
    void* world = nullptr;

    std::int32_t width() const { return description.width; }
    std::int32_t height() const { return description.height; }
    std::int32_t depth() const { return description.depth; }
    std::int32_t rowBytes() const { return description.rowBytes; }
    PixelView view() const;
};

// Locks the picture's pixels into bitmap; false (with nothing left locked) when the picture is
// null or its pixels cannot be locked.
bool lockEPixels(void* picture, EBitmap& bitmap);
void unlockEPixels(EBitmap& bitmap);

// The handler's "OnProgress" of "IProgressHandler"; null for a null handler.
ProgressRoutine getProgressProc(void* handler);
// Unlocks the bitmap, reports (total, total) when there is a routine, returns the picture.
void* finishPictureManipulation(EBitmap& bitmap, std::int32_t total, ProgressRoutine progress, void* handler);
inline void report(ProgressRoutine progress, void* handler, std::int32_t done, std::int32_t total)
{
    if (progress)
        progress(handler, done, total);
}

void* getPictureMask(void* picture, bool create);
void setPictureMask(void* picture, void* mask);
// With ignoreAlpha false and a result, the result takes the source's mask (if it has one).
void copyMask(void* source, void* result, bool ignoreAlpha);

// "newPicture": null when the host has none or cannot make it.
void* newPicture(std::int32_t width, std::int32_t height, std::int32_t depth);

// Seconds that seed the random numbers: the host's "SecondsNow", else the clock.
std::int64_t secondsNow();

// How many threads a bundle's own row loops use: the host's "ThreadCount" (1 when it has
// none), at most hint when hint is above 0.
int threadCount(std::int32_t hint = 0);

// Runs worker on the calling thread and up to threads - 1 helpers, returning when all are
// done. Fewer helpers when the system has no more threads to give. worker must not throw.
template <class Worker>
void runOnThreads(int threads, Worker&& worker)
{
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(worker);
        } catch (...) {
            break;
        }
    }
    worker();
    for (std::thread& helper : helpers)
        helper.join();
}

// Runs work(firstRow, endRow) over all rows on up to threads threads, in chunks that start at
// multiples of 4 rows. work must not throw.
template <class Work>
void parallelRows(std::int32_t height, int threads, Work&& work)
{
    const std::int32_t chunkRows = 64;
    const std::int32_t chunks = height > 0 ? (height + chunkRows - 1) / chunkRows : 0;
    const int workers = std::max(1, std::min(threads, int(chunks)));
    ChunkBands bands(chunks, workers);
    runOnThreads(workers, [&] {
        bands.forEach(bands.join(), [&](std::int32_t chunk) {
            work(chunk * chunkRows, std::min(height, chunk * chunkRows + chunkRows));
            return true;
        });
    });
}

// Copies red, green and blue of rows [first, end) of source into destination (each in its own
// layout), leaving the other bytes.
inline void copyColours(const PixelView& source, const PixelView& destination, std::int32_t first, std::int32_t end)
{
    const std::int32_t width = std::min(source.width, destination.width);
    for (std::int32_t y = first; y < end; ++y) {
        const std::uint8_t* s = source.row(y);
        std::uint8_t* d = destination.row(y);
        for (std::int32_t x = 0; x < width; ++x, s += source.bytesPerPixel, d += destination.bytesPerPixel) {
            d[destination.red] = s[source.red];
            d[destination.green] = s[source.green];
            d[destination.blue] = s[source.blue];
        }
    }
}

// The base class's block of an effect object whose own block is given.
template <class Own>
inline MPImageFilterData* filterData(Own* own)
{
    return precedingBlock<MPImageFilterData>(own);
}

// The mask blend rule: black (all three 0) gives the effect, any other mask colour mixes each
// channel as (effect * (255 - m) + source * m) >> 8 -- so white gives source * 255 / 256.
inline std::uint8_t maskBlend(int effect, int source, int m)
{
    return std::uint8_t((effect * (255 - m) + source * m) >> 8);
}
inline bool isBlack(const std::uint8_t* maskPixel, const PixelView& mask)
{
    return maskPixel[mask.red] == 0 && maskPixel[mask.green] == 0 && maskPixel[mask.blue] == 0;
}

// Runs body and turns any exception into fallback, so none crosses the bundle's boundary.
template <class Result, class Body>
inline Result guarded(Result fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

} // namespace plugin

namespace plugin {
// A picture locked for the length of a scope: exactly one unlock for every lock.
class LockedPicture {
public:
    explicit LockedPicture(void* picture) : m_locked(lockEPixels(picture, m_bitmap)) {}
    ~LockedPicture() { unlock(); }
    LockedPicture(const LockedPicture&) = delete;
    LockedPicture& operator=(const LockedPicture&) = delete;

    bool locked() const { return m_locked; }
    EBitmap& bitmap() { return m_bitmap; }
    PixelView view() const { return m_bitmap.view(); }
    bool isColour() const { return m_locked && (m_bitmap.depth() == 32 || m_bitmap.depth() == 24); }
    void unlock()
    {
        if (m_locked)
            unlockEPixels(m_bitmap);
        m_locked = false;
    }
    // Hands the bitmap over (to finishPictureManipulation): the scope no longer unlocks it.
    EBitmap& release()
    {
        m_locked = false;
        return m_bitmap;
    }

private:
    EBitmap m_bitmap;
    bool m_locked;
};

// A colour source and a new picture of its size and depth, both locked, for the functions that
// work on locked pixels themselves. ok() is false, with nothing held, when the source is not a
// 24- or 32-bit picture or either cannot be locked or made.
struct LockedSourceAndResult {
    explicit LockedSourceAndResult(void* src)
        : source(src),
          result(source.isColour() ? newPicture(source.view().width, source.view().height, source.bitmap().depth())
                                   : nullptr),
          destination(result)
    {
        if (!destination.locked()) {
            unlockObject(result);
            result = nullptr;
        }
    }
    bool ok() const { return result != nullptr; }
    // Unlocks both, reports (total, total) and gives the result.
    void* finish(std::int32_t total, ProgressRoutine progress, void* handler)
    {
        source.unlock();
        return finishPictureManipulation(destination.release(), total, progress, handler);
    }

    LockedPicture source;
    void* result;
    LockedPicture destination;
};
} // namespace plugin
