#pragma once
// What the program calls of the effect bundles. Every member is reached through the routine
// bound at start-up by its declaration string; nothing here links against a bundle, so a
// missing bundle only leaves its members unbound (calls then give nil).
//
// Calls may come from any thread; one PluginObject serves one call at a time.
#include "platform/Picture.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

// An object of a class an effect bundle registered, held by one counted reference.
class PluginObject {
public:
    PluginObject() = default; // nil
    // New: the object with its classes' constructors run; nil when the class is not registered.
    static PluginObject create(const char* className);

    PluginObject(const PluginObject& other);
    PluginObject& operator=(const PluginObject& other);
    ~PluginObject();

    bool isNil() const { return m_object == nullptr; }
    const char* className() const;

    // Properties by name: plain fields are written directly into the object's data, the
    // others through the bundle's setter routine. Unknown names are ignored.
    void setBoolean(const char* property, bool value);
    void setInteger(const char* property, std::int32_t value);
    void setSingle(const char* property, float value);
    void setColor(const char* property, std::uint32_t rgb);
    void setPicture(const char* property, const PicturePtr& picture);

    // ErrorCode of the effect's last call (0 none, 2 unsupported depth, 4 bad argument).
    int errorCode() const;

    void* handle() const { return m_object; }

private:
    explicit PluginObject(void* object) : m_object(object) {}
    void* m_object = nullptr;
};

namespace EffectBindings {
// Loads the effect bundles from folder (by default bundleFolder()) once per process; later
// calls return the first call's messages. One message per bundle that is missing, cannot be
// loaded or lacks members the program binds of it; the members of the others, and those it does
// give, are bound all the same. Every call below loads them first when nothing has.
QStringList loadBundles(const QString& folder = QString());
// The bundles' folder: plugins/ beside the program in the build tree, else the installed one
// found from the program's folder (the library folder's corvano/plugins).
QString bundleFolder();
// The members the program binds, by declaration, and the same under the bundle that gives
// them ("TextureEffects", "ToneEffects", "DistortEffects").
const QStringList& programMembers();
const QHash<QString, QStringList>& membersByBundle();

// Whether the member of this exact declaration ("Class.declaration", or the bare declaration
// of a global method) was bound at start-up.
bool isBound(const QString& declaration);
QStringList boundDeclarations();
// Whether every member the program binds of a class, or a global method by its name
// ("CrystallizeEffect", "Diffuse"), was bound: the filters that call it can work.
bool givesAll(const QString& owner);

// "<Class>.Constructor()"; false when the class declares none or it is unbound.
bool constructor(PluginObject& object);
// "<Class>.Apply(source as Picture) as Picture": every further argument from the object's
// properties. A new picture, or nil (nil source, unbound member, or the effect's error).
PicturePtr apply(PluginObject& object, const PicturePtr& source);
// "<Class>.Apply(source as Picture,mask as Picture) as Picture".
PicturePtr apply(PluginObject& object, const PicturePtr& source, const PicturePtr& mask);
// "Diffuse(src as Picture,radius as Integer,blur as Boolean,mask as Picture,progress as IProgressHandler) as Picture",
// with no progress handler.
PicturePtr diffuse(const PicturePtr& src, std::int32_t radius, bool blur, const PicturePtr& mask);
} // namespace EffectBindings
