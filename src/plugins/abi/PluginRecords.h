#pragma once
// The records a bundle fills to register its classes and functions with the host, and the
// shapes of the host routines both sides call. Plain C layouts: the host and the bundles are
// built separately and meet only through these records and the resolver.
//
// On a 64-bit machine every reference is a pointer; field order is the contract, not offsets.
#include <cstddef>
#include <cstdint>

extern "C" {

// The host's name-to-routine resolver: the routine's address, or null when the host has none.
typedef void* (*CorvanoResolver)(const char* name);
// The one routine each bundle exports, under the name "corvano_plugin_main".
typedef void (*CorvanoPluginMain)(CorvanoResolver resolver);

// The record version the bundles are written for, passed to "RegisterPluginVersion".
enum { kPluginRecordVersion = 9 };

// The host places an object's data blocks back to back from the root class down, each at a
// multiple of this many bytes from the previous one, so a routine reaches the block of its
// superclass as the one that precedes its own (see precedingBlock below).
enum { kPluginBlockAlignment = 16 };

// Property types by name.
#define CORVANO_TYPE_BOOLEAN "Boolean"
#define CORVANO_TYPE_SINGLE "Single"
#define CORVANO_TYPE_DOUBLE "Double"
#define CORVANO_TYPE_INTEGER "Integer"
#define CORVANO_TYPE_COLOR "Color"
#define CORVANO_TYPE_PICTURE "Picture"

// A property. An accessor that is "standard" reads or writes the named field directly in the
// class's own data block; the host then touches no routine of the bundle. Field widths: Boolean
// 1 byte, Integer/Single/Color 4, Double 8, Picture one object reference.
//   getter routine: T (*)(void* object, std::intptr_t param)
//   setter routine: void (*)(void* object, std::intptr_t param, T value)
// with T bool, std::int32_t, float, double, std::uint32_t (&hRRGGBB) or void* (a picture).
enum { kPropertyStandardGetter = 1, kPropertyStandardSetter = 2, kPropertyPlain = 3 };
typedef struct PluginPropertyRecord {
    const char* name;
    const char* type;
    void* getter; // null when the getter is standard
    void* setter; // null when the setter is standard
    std::uint32_t flags;
    std::uint32_t field; // byte offset of the field in the class's own block (standard accessors)
    std::intptr_t param;
} PluginPropertyRecord;

// A method: the routine and its exact declaration. The routine takes the object (classes only)
// followed by the declared arguments in order: Boolean as bool, Integer std::int32_t, Single
// float, Double double, Color std::uint32_t &hRRGGBB, Picture and handler as object references
// (void*, may be null), "x() as UInt8" as const CorvanoByteArray* (may be null).
typedef struct PluginMethodRecord {
    void* routine;
    void* setter; // unused by the bundles, null
    const char* declaration;
    std::uint32_t flags;
} PluginMethodRecord;

// The same record as hosts older than 5.9 read it: without the flags.
typedef struct PluginMethodRecordV1 {
    void* routine;
    void* setter;
    const char* declaration;
} PluginMethodRecordV1;

// A constant: its declaration, "NAME = value".
typedef struct PluginConstantRecord {
    const char* declaration;
} PluginConstantRecord;

// A class. The host writes dataOffset at registration: where the class's own block lies in
// every object of the class (see classBlock below). methods points to PluginMethodRecord
// entries, or, for hosts older than 5.9, to PluginMethodRecordV1 entries.
typedef struct PluginClassRecord {
    std::uint32_t version; // kPluginRecordVersion
    const char* name;
    const char* superName;
    std::uint32_t dataSize; // bytes of the class's own block
    std::uint32_t dataOffset;
    void (*constructor)(void* object);
    void (*destructor)(void* object);
    const PluginPropertyRecord* properties;
    std::uint32_t propertyCount;
    const void* methods;
    std::uint32_t methodCount;
    const void* events; // none: null and 0
    std::uint32_t eventCount;
    const void* bindings; // none: null and 0
    std::uint32_t bindingCount;
    const char* interfaces; // "IGraphicsEffect,IGraphicsEffectInPlace", or "" for none
    const PluginConstantRecord* constants;
    std::uint32_t constantCount;
} PluginClassRecord;

// An array argument "name() as UInt8": its elements and how many there are.
typedef struct CorvanoByteArray {
    const std::uint8_t* data;
    std::int32_t count;
} CorvanoByteArray;

// What "lockPictureDescription" fills for a picture. world is the host's pixel store (null when
// the picture has none, or it cannot be locked); depth is 32 or 24 for the layouts the effects
// take and 0 for any other; the channel offsets say where each channel lies in a pixel (alpha -1
// when the layout has none). The pixels stay put until "unlockPictureDescription". The pixels of a
// picture that shares them with another are for reading: bundles write the pictures they make
// with "newPicture", and change a given picture only through the base class's in-place run.
typedef struct PictureDescription {
    void* reserved;
    void* world;
    std::int32_t width;
    std::int32_t height;
    std::int32_t depth;
    std::int32_t rowBytes;
    std::uint8_t* pixels;
    std::int8_t alpha;
    std::int8_t red;
    std::int8_t green;
    std::int8_t blue;
    void* reserved2;
} PictureDescription;

// The host routines, by the names the resolver answers to.
typedef void (*HostRegisterPluginVersion)(std::int32_t version);      // "RegisterPluginVersion"
typedef double (*HostVersionRoutine)(void);                           // "HostVersion"
typedef void (*HostRegisterClass)(PluginClassRecord* record);         // "PluginRegisterClass"
typedef void (*HostRegisterMethod)(const PluginMethodRecord* record); // "PluginRegisterMethod"
typedef void (*HostObjectRoutine)(void* object);                      // "LockObject", "UnlockObject"
// "lockPictureDescription": nonzero when the description was filled and the pixels locked.
typedef std::int32_t (*HostLockPictureDescription)(void* picture, PictureDescription* description);
typedef void (*HostUnlockPictureDescription)(void* picture); // "unlockPictureDescription"
// "newPicture": a new picture (one reference, the caller's), filled white; null for a depth
// other than 24 or 32, a size of 0 or below, or no memory.
typedef void* (*HostNewPicture)(std::int32_t width, std::int32_t height, std::int32_t depth);
// "GetInterfaceRoutine": the routine the object implements for the interface, or null.
typedef void* (*HostGetInterfaceRoutine)(void* object, const char* interfaceName, const char* routineName);
// "GetPictureMask": the picture's mask as a reference the caller releases, or null; with create
// false no mask is made.
typedef void* (*HostGetPictureMask)(void* picture, bool create);
typedef void (*HostSetPictureMask)(void* picture, void* mask); // "PictureMaskSetter"
// "SecondsNow": the time in whole seconds that seeds the effects' random numbers (tests fix it).
typedef std::int64_t (*HostSecondsNow)(void);
// "ThreadCount": how many threads a bundle's own row loops may use.
typedef std::int32_t (*HostThreadCount)(void);
// The "OnProgress" routine of "IProgressHandler": (handler, done, total).
typedef void (*ProgressRoutine)(void* handler, std::int32_t done, std::int32_t total);

} // extern "C"

// Where a class's own block lies in an object, from the offset the host wrote at registration.
template <class Block>
inline Block* classBlock(void* object, const PluginClassRecord& record)
{
    return reinterpret_cast<Block*>(static_cast<char*>(object) + record.dataOffset);
}

constexpr std::size_t pluginBlockSpan(std::size_t size)
{
    return (size + kPluginBlockAlignment - 1) / kPluginBlockAlignment * kPluginBlockAlignment;
}

// The superclass's block, given one's own block and the superclass block's size.
template <class Super, class Own>
inline Super* precedingBlock(Own* own)
{
    return reinterpret_cast<Super*>(reinterpret_cast<char*>(own) - pluginBlockSpan(sizeof(Super)));
}
