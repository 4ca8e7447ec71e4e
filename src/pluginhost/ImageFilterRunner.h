#pragma once
// The effect base class's services, in the host: running an effect's part routines over row
// ranges on every core, the channel-table service, and the picture routines the bundles call
// (locking a picture's pixels, new pictures, masks). Results never depend on the number of
// threads: chunks start at multiples of 4 rows and each row goes to exactly one part call.
#include "plugins/abi/MPImageFilter.h"

#include <cstdint>

namespace ImageFilterRunner {

// Host routines handed to the bundles (see PluginRecords.h for what each promises).
std::int32_t lockPictureDescription(void* picture, PictureDescription* description);
void unlockPictureDescription(void* picture);
void* newPicture(std::int32_t width, std::int32_t height, std::int32_t depth);
void* getPictureMask(void* picture, bool create);
void setPictureMask(void* picture, void* mask);

void* runNew(MPImageFilterData* base, void* params, MPPartRoutine part, MPPartRoutine maskPart, void* source,
             void* mask, std::int32_t hint);
void* runInPlace(MPImageFilterData* base, void* params, MPPartRoutine part, MPPartRoutine maskPart, void* source,
                 void* mask, std::int32_t hint);
MPChannelTableRoutine channelTableRoutine(std::int32_t mode);

// The largest number of threads a run uses (benchmarks and tests compare 1 with all);
// 0 restores all cores.
void setThreadLimit(int threads);
int threadCount();

} // namespace ImageFilterRunner
