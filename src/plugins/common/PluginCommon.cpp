/*
 * Resolves host routines by name and caches them, runs the start-up and registration steps each
 * bundle entry shares, and wraps the host's object, picture-lock, mask, picture-making, clock and
 * thread-count routines so that a missing routine gives null, false or a default. gResolver is set
 * by start and read by every lookup. Names listed in gCache are resolved once and cached, and any
 * other name goes straight to the resolver on each call. A successful lockEPixels sets
 * bitmap.base; unlockEPixels checks it and clears it, so each lock is undone at most once.
 */
#include "plugins/common/PluginCommon.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>

namespace plugin {
namespace {
// Atomic because lookups can run on the threads that run effect rows while start may store a new
// resolver.
std::atomic<CorvanoResolver> gResolver{nullptr};

// One cache word per host routine; filled on first successful lookup.
struct CachedRoutine {
    const char* name;
    std::atomic<void*> routine{nullptr};
};
// Only names listed here are cached; the strings must match the resolver's names exactly.
CachedRoutine gCache[] = {
    {"RegisterPluginVersion"},
    {"HostVersion"},
    {"PluginRegisterClass"},
    {"PluginRegisterMethod"},
    {"LockObject"},
    {"UnlockObject"},
    {"lockPictureDescription"},
    {"unlockPictureDescription"},
    {"newPicture"},
    {"GetInterfaceRoutine"},
    {"GetPictureMask"},
    {"PictureMaskSetter"},
    {"SecondsNow"},
    {"ThreadCount"},
};

template <class Routine>
Routine routine(const char* name)
{
    return reinterpret_cast<Routine>(hostRoutine(name));
}
} // namespace

void* hostRoutine(const char* name)
{
    for (CachedRoutine& entry : gCache) {
        if (std::strcmp(entry.name, name) != 0)
            continue;
        // Only non-null results are stored, so a routine the host lacks is asked for again on
        // every call.
        if (void* cached = entry.routine.load(std::memory_order_acquire))
            return cached;
        const CorvanoResolver resolver = gResolver.load();
        void* found = resolver ? resolver(name) : nullptr;
        if (found)
            entry.routine.store(found, std::memory_order_release);
        return found;
    }
    const CorvanoResolver resolver = gResolver.load();
    return resolver ? resolver(name) : nullptr;
}

double start(CorvanoResolver resolver)
{
    gResolver.store(resolver);
    // Cleared so that a new resolver is never answered with routines cached from an earlier one.
    for (CachedRoutine& entry : gCache)
        entry.routine.store(nullptr);
    const auto registerVersion = routine<HostRegisterPluginVersion>("RegisterPluginVersion");
    if (!registerVersion)
        return -1;
    registerVersion(kPluginRecordVersion);
    const auto version = routine<HostVersionRoutine>("HostVersion");
    const double hostVersion = version ? version() : 0.0;
    // Written as a negation so that a NaN version is refused as well as anything below 5.5.
    if (!(hostVersion >= 5.5))
        return -1;
    // The object routines are looked up now, so a missing one shows at once.
    hostRoutine("LockObject");
    hostRoutine("UnlockObject");
    return hostVersion;
}

void registerBundle(CorvanoResolver resolver, std::initializer_list<const PluginMethodRecord*> methods,
                    std::initializer_list<PluginClassRecord*> classes) noexcept
{
    // A thrown exception ends registration early but never leaves the bundle; the 0 result is
    // ignored.
    guarded<int>(0, [&] {
        const double version = start(resolver);
        if (version < 0)
            return 0;
        for (const PluginMethodRecord* method : methods)
            registerMethod(*method);
        for (PluginClassRecord* record : classes)
            registerClass(*record, version);
        return 0;
    });
}

void registerClass(PluginClassRecord& record, double hostVersion)
{
    const auto registerRoutine = routine<HostRegisterClass>("PluginRegisterClass");
    if (!registerRoutine)
        return;
    if (hostVersion < 5.9 && record.methodCount > 0) {
        // Older hosts read methods without the flags. The copy lives as long as the process,
        // since the host keeps pointing at it; one per class record.
        static std::mutex mutex;
        const std::lock_guard<std::mutex> lock(mutex);
        // After conversion the version drops to one below kPluginRecordVersion, so registering the
        // same record again skips this block and keeps the table already converted.
        if (record.version == kPluginRecordVersion) {
            const auto* methods = static_cast<const PluginMethodRecord*>(record.methods);
            // With no memory the class is left unregistered and record keeps its original table.
            auto* older = new (std::nothrow) PluginMethodRecordV1[record.methodCount];
            if (!older)
                return;
            for (std::uint32_t i = 0; i < record.methodCount; ++i)
                older[i] = {methods[i].routine, methods[i].setter, methods[i].declaration};
            record.methods = older;
            record.version = kPluginRecordVersion - 1; // marks the table as converted
        }
    }
    registerRoutine(&record);
}

void registerMethod(const PluginMethodRecord& record)
{
    if (const auto registerRoutine = routine<HostRegisterMethod>("PluginRegisterMethod"))
        registerRoutine(&record);
}

void lockObject(void* object)
{
    if (!object)
        return;
    if (const auto lock = routine<HostObjectRoutine>("LockObject"))
        lock(object);
}

void unlockObject(void* object)
{
    if (!object)
        return;
    if (const auto unlock = routine<HostObjectRoutine>("UnlockObject"))
        unlock(object);
}

PixelView EBitmap::view() const
{
    PixelView v;
    v.base = base;
    v.rowBytes = description.rowBytes;
    v.width = description.width;
    v.height = description.height;
    // 32 gives 4 bytes per pixel and 24 gives 3; any other layout reports depth 0, which gives 0.
    v.bytesPerPixel = description.depth / 8;
    v.alpha = description.alpha;
    v.red = description.red;
    v.green = description.green;
    v.blue = description.blue;
    return v;
}

bool lockEPixels(void* picture, EBitmap& bitmap)
{
    // Reset first so that after any failure base is null and a later unlockEPixels does nothing.
    bitmap = EBitmap();
    bitmap.picture = picture;
    if (!picture)
        return false;
    const auto lock = routine<HostLockPictureDescription>("lockPictureDescription");
    if (!lock)
        return false;
    if (!lock(picture, &bitmap.description))
        return false;
    // The host said it locked, so its lock is undone before reporting failure; nothing stays
    // locked.
    if (!bitmap.description.world || !bitmap.description.pixels) {
        if (const auto unlock = routine<HostUnlockPictureDescription>("unlockPictureDescription"))
            unlock(picture);
        return false;
    }
    bitmap.world = bitmap.description.world;
    bitmap.base = bitmap.description.pixels;
    return true;
}

void unlockEPixels(EBitmap& bitmap)
{
    // A null base means nothing is locked (never locked, the lock failed, or it was already
    // unlocked).
    if (!bitmap.base)
        return;
    if (const auto unlock = routine<HostUnlockPictureDescription>("unlockPictureDescription"))
        unlock(bitmap.picture);
    bitmap.base = nullptr;
    bitmap.world = nullptr;
}

ProgressRoutine getProgressProc(void* handler)
{
    if (!handler)
        return nullptr;
    const auto lookup = routine<HostGetInterfaceRoutine>("GetInterfaceRoutine");
    // The handler's own OnProgress of IProgressHandler, or null when it has none.
    return lookup ? reinterpret_cast<ProgressRoutine>(lookup(handler, "IProgressHandler", "OnProgress")) : nullptr;
}

void* finishPictureManipulation(EBitmap& bitmap, std::int32_t total, ProgressRoutine progress, void* handler)
{
    unlockEPixels(bitmap);
    // report calls nothing when progress is null.
    report(progress, handler, total, total);
    return bitmap.picture;
}

void* getPictureMask(void* picture, bool create)
{
    const auto get = routine<HostGetPictureMask>("GetPictureMask");
    return get && picture ? get(picture, create) : nullptr;
}

void setPictureMask(void* picture, void* mask)
{
    if (const auto set = routine<HostSetPictureMask>("PictureMaskSetter"); set && picture)
        set(picture, mask);
}

void copyMask(void* source, void* result, bool ignoreAlpha)
{
    if (ignoreAlpha || !result)
        return;
    // create false, so a source without a mask gets none; the reference getPictureMask handed over
    // is released once the result has been given the mask.
    if (void* mask = getPictureMask(source, false)) {
        setPictureMask(result, mask);
        unlockObject(mask);
    }
}

void* newPicture(std::int32_t width, std::int32_t height, std::int32_t depth)
{
    const auto make = routine<HostNewPicture>("newPicture");
    return make ? make(width, height, depth) : nullptr;
}

std::int64_t secondsNow()
{
    if (const auto now = routine<HostSecondsNow>("SecondsNow"))
        return now();
    // Without the host routine, the wall clock in seconds seeds the effects.
    return std::int64_t(std::time(nullptr));
}

int threadCount(std::int32_t hint)
{
    const auto count = routine<HostThreadCount>("ThreadCount");
    // A host count below 1 becomes 1. For example, a host count of 8 with hint 3 gives 3, and with
    // hint 0 it gives 8.
    int threads = count ? std::max(1, int(count())) : 1;
    if (hint > 0)
        threads = std::min(threads, int(hint));
    return threads;
}

} // namespace plugin
