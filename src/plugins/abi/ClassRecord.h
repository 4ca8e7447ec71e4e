#pragma once
// A class registration record from its parts, and the entry count of a record table: what every
// bundle's registration unit fills the same way.
#include "plugins/abi/PluginRecords.h"

#include <cstddef>
#include <cstdint>

namespace plugin {

template <class T, std::size_t N>
constexpr std::uint32_t count(T (&)[N])
{
    return std::uint32_t(N);
}

// No events and no bindings; interfaces "" for none.
inline PluginClassRecord classRecord(const char* name, const char* superName, std::uint32_t dataSize,
                                     void (*constructor)(void*), void (*destructor)(void*),
                                     PluginPropertyRecord* properties, std::uint32_t propertyCount,
                                     PluginMethodRecord* methods, std::uint32_t methodCount, const char* interfaces,
                                     PluginConstantRecord* constants = nullptr, std::uint32_t constantCount = 0)
{
    PluginClassRecord record{};
    record.version = kPluginRecordVersion;
    record.name = name;
    record.superName = superName;
    record.dataSize = dataSize;
    record.constructor = constructor;
    record.destructor = destructor;
    record.properties = properties;
    record.propertyCount = propertyCount;
    record.methods = methods;
    record.methodCount = methodCount;
    record.interfaces = interfaces;
    record.constants = constants;
    record.constantCount = constantCount;
    return record;
}

} // namespace plugin

// A property whose getter and setter are both the host's standard accessors of Data::field.
#define CORVANO_PLAIN_PROPERTY(name, type, Data, field)                                                                \
    {                                                                                                                  \
        name, type, nullptr, nullptr, kPropertyPlain, std::uint32_t(offsetof(Data, field)), 0                          \
    }
// A method record: the routine and its declaration.
#define CORVANO_METHOD(routine, declaration)                                                                           \
    {                                                                                                                  \
        reinterpret_cast<void*>(routine), nullptr, declaration, 0                                                      \
    }
