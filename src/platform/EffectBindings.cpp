/*
 * Gives every plug-in object and effect binding a fixed answer: create yields a default object,
 * the setters store nothing, errorCode is 0, isBound and constructor report false,
 * boundDeclarations is an empty list, and each apply or diffuse returns a null picture.
 */
#include "platform/EffectBindings.h"

// Until the plug-in host is in place nothing is bound: every call gives nil.

PluginObject PluginObject::create(const char*) { return PluginObject(); }
// Copies and assignments share the same m_object; destruction does nothing beyond the member's
// own.
PluginObject::PluginObject(const PluginObject& other) : m_object(other.m_object) {}
PluginObject& PluginObject::operator=(const PluginObject& other)
{
    m_object = other.m_object;
    return *this;
}
PluginObject::~PluginObject() = default;
const char* PluginObject::className() const { return ""; }
void PluginObject::setBoolean(const char*, bool) {}
void PluginObject::setInteger(const char*, std::int32_t) {}
void PluginObject::setSingle(const char*, float) {}
void PluginObject::setDouble(const char*, double) {}
void PluginObject::setColor(const char*, std::uint32_t) {}
void PluginObject::setPicture(const char*, const PicturePtr&) {}
int PluginObject::errorCode() const { return 0; }

namespace EffectBindings {
bool isBound(const QString&) { return false; }
QStringList boundDeclarations() { return {}; }
bool constructor(PluginObject&) { return false; }
PicturePtr apply(PluginObject&, const PicturePtr&) { return nullptr; }
PicturePtr apply(PluginObject&, const PicturePtr&, const PicturePtr&) { return nullptr; }
PicturePtr diffuse(const PicturePtr&, std::int32_t, bool, const PicturePtr&) { return nullptr; }
}
