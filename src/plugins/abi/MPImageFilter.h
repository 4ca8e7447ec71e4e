#pragma once
// The effect base class's services as the effects see them: the data block every effect object
// starts with, the parameter header the runner fills, and the row-range block a part routine
// gets. The runner itself lives in the host; the effects call it through the routines stored in
// the object's MPImageFilterData.
#include "plugins/abi/PixelView.h"
#include "plugins/abi/PluginRecords.h"

#include <atomic>
#include <cstdint>

extern "C" {

// First block of every effect object (MP: multiprocessing, the runner splits rows over threads).
typedef struct MPImageFilterData MPImageFilterData;

// The first part of every effect parameter record; the runner fills it before any part runs.
// Row pads are the bytes after a row's last pixel. The channel offsets are those of the
// picture's layout (see PixelView); maskRed.. of the mask's.
typedef struct MPParamsHeader {
    std::int32_t width;
    std::int32_t height;
    std::int32_t rowsDone; // add through mpRowDone only: parts run at once
    std::int32_t unused1;
    std::int32_t unused2;
    const std::uint8_t* source;
    std::uint8_t* destination;
    const std::uint8_t* mask;
    std::int32_t sourceRowPad;
    std::int32_t sourceRowBytes;
    std::int32_t destinationRowPad;
    std::int32_t destinationRowBytes;
    std::int32_t maskRowBytes;
    std::int32_t maskRowPad;
    std::int32_t maskPixelStep;
    std::int32_t pixelStep;
    std::int8_t alpha;
    std::int8_t red;
    std::int8_t green;
    std::int8_t blue;
    std::int8_t maskRed;
    std::int8_t maskGreen;
    std::int8_t maskBlue;
    std::int8_t reserved;
} MPParamsHeader;

// One part call: rows firstRow up to (not including) endRow. Chunks always start at a multiple
// of 4 rows, so effects whose pattern follows the chunk's first row stay the same for any
// number of threads.
typedef struct MPParamBlock {
    std::int32_t firstRow;
    std::int32_t endRow;
    void* params; // the effect's parameter record; starts with an MPParamsHeader
} MPParamBlock;

typedef void (*MPPartRoutine)(MPParamBlock* block);

// Run the part routine over every row of the picture, into a new picture of the source's size
// and layout (runNew) or over the source itself (runInPlace). The destination rows start as a
// copy of the source's, so a part may write only the bytes it changes. maskPart runs instead of
// part when a mask is given. The last integer is the effect's hint (kept for the record).
// Failures give null and set the base data's ErrorCode: 2 for a source that is not 24- or
// 32-bit, 4 for a null source or a mask smaller than the source or not 24/32-bit, 4 for no memory.
// runInPlace returns the source on success.
typedef void* (*MPRunRoutine)(MPImageFilterData* base, void* params, MPPartRoutine part, MPPartRoutine maskPart,
                              void* source, void* mask, std::int32_t hint);

// The record of the channel-table service: the header, then the red, green and blue tables of
// 256 entries each.
typedef struct MPChannelTables {
    MPParamsHeader header;
    const std::uint8_t* red;
    const std::uint8_t* green;
    const std::uint8_t* blue;
} MPChannelTables;

// Every channel becomes table[value], masked by the usual rule. Mode 1 returns the new picture
// (or null); mode 2 changes the source and returns it (or null on failure).
typedef void* (*MPChannelTableRoutine)(MPImageFilterData* base, void* source, void* mask, MPChannelTables* params);
typedef MPChannelTableRoutine (*MPChannelTableProvider)(std::int32_t mode);

enum { kMPNewPicture = 1, kMPInPlace = 2 };

struct MPImageFilterData {
    void* reserved1;
    MPRunRoutine runNew;
    MPRunRoutine runInPlace;
    MPChannelTableProvider channelTables;
    std::int32_t multiprocessingHint; // largest number of threads; 0 or below: all cores
    std::int32_t errorCode;           // 0 none, 2 unsupported depth, 4 bad argument
    void* reserved2;
};

} // extern "C"

// One more row done, from any thread.
inline void mpRowDone(MPParamsHeader& header)
{
    std::atomic_ref<std::int32_t>(header.rowsDone).fetch_add(1, std::memory_order_relaxed);
}

// The source, destination and mask rows as pixel views, for algorithms written over PixelView.
inline PixelView mpSourceView(const MPParamsHeader& h)
{
    PixelView v;
    v.base = const_cast<std::uint8_t*>(h.source);
    v.rowBytes = h.sourceRowBytes;
    v.width = h.width;
    v.height = h.height;
    v.bytesPerPixel = h.pixelStep;
    v.alpha = h.alpha;
    v.red = h.red;
    v.green = h.green;
    v.blue = h.blue;
    return v;
}

inline PixelView mpDestinationView(const MPParamsHeader& h)
{
    PixelView v = mpSourceView(h);
    v.base = h.destination;
    v.rowBytes = h.destinationRowBytes;
    return v;
}

inline PixelView mpMaskView(const MPParamsHeader& h)
{
    PixelView v;
    v.base = const_cast<std::uint8_t*>(h.mask);
    v.rowBytes = h.maskRowBytes;
    v.width = h.width;
    v.height = h.height;
    v.bytesPerPixel = h.maskPixelStep;
    v.alpha = -1;
    v.red = h.maskRed;
    v.green = h.maskGreen;
    v.blue = h.maskBlue;
    return v;
}
