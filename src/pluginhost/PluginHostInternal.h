#pragma once
// The host's object layout, shared by the host's own files only.
#include "pluginhost/PluginHost.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace PluginHostInternal {

enum class Kind : std::uint32_t { Effect = 0x45464643, Picture = 0x50494354, Handler = 0x48414e44 };

// Every object starts with this; its data blocks follow from kFirstBlock on.
struct ObjectHeader {
    std::atomic<std::int32_t> references{1};
    Kind kind;
    const PluginHost::Class* cls = nullptr;
    explicit ObjectHeader(Kind k) : kind(k) {}
};
constexpr std::uint32_t kFirstBlock = 32;
static_assert(sizeof(ObjectHeader) <= kFirstBlock);

struct PictureObject {
    ObjectHeader header{Kind::Picture};
    PicturePtr image;
    void* mask = nullptr; // a held reference to another picture object
};

struct HandlerObject {
    ObjectHeader header{Kind::Handler};
    std::function<void(int, int)> report;
};

inline ObjectHeader* header(void* object)
{
    return static_cast<ObjectHeader*>(object);
}

// The channel layout of a picture the effects take: 32-bit (RGB32/ARGB32) or 24-bit (RGB888).
struct Layout {
    std::int32_t depth = 0; // 32, 24, or 0 for any other layout
    std::int8_t alpha = -1, red = 0, green = 0, blue = 0;
};
Layout layoutOf(const QImage& image);

} // namespace PluginHostInternal
