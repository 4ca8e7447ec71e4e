#pragma once
// The pixel layer compiled into every bundle: the cached host routines, locking a picture's
// pixels, progress reports, the copy of a source's mask onto a result, the mask blend rule, and
// the start-up every bundle's entry runs. No framework types: the host is reached only through
// the resolver the entry receives.
#include "plugins/common/MPImageFilter.h"
#include "plugins/common/PixelView.h"
#include "plugins/common/PluginRecords.h"

#include <cstdint>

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
