/*
 * Connects the program's effect calls to the members the plugin host bound from the effect
 * bundles. Each call first makes sure the bundles were loaded once, then looks up its routine by
 * an exact declaration string and casts it to the matching signature. An unbound member gives a
 * null routine, and the call then returns nil or false. PluginObject holds one counted reference
 * to a host object: a copy adds a reference and destruction drops one. CallPicture wraps a program
 * picture as a host object only for the length of one call.
 */
#include "pluginhost/EffectBindings.h"

#include "pluginhost/PluginHost.h"
#include "plugins/abi/MPImageFilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <mutex>

namespace {
// These two guard the single load of the bundles and keep that load's messages for every later
// caller.
std::once_flag g_loaded;
QStringList g_loadMessages;

// Every binding goes through here, so the first binding call loads the bundles from the default
// folder, and a later loadBundles with a folder then changes nothing.
PluginHost& host()
{
    EffectBindings::loadBundles();
    return PluginHost::instance();
}

// Writes a plain field, or calls the bundle's setter routine, for a property of type T.
template <class T>
void setProperty(void* object, const char* name, const char* type, T value)
{
    const PluginHost::Class* owner = nullptr;
    const PluginHost::Property* property = PluginHost::findProperty(PluginHost::classOf(object), name, &owner);
    // A name that is unknown, or whose declared type differs from this setter's, is ignored
    // silently: setInteger on a Single property writes nothing.
    if (!property || property->type != QLatin1String(type))
        return;
    // A standard setter means a plain field at an offset within the data block of the class that
    // declares the property.
    if (property->flags & kPropertyStandardSetter) {
        char* field = PluginHost::block(object, *owner) + property->field;
        if constexpr (std::is_same_v<T, void*>) {
            void* old;
            std::memcpy(&old, field, sizeof old);
            // The new object is locked before the old one is unlocked, so setting a field to the
            // object it already holds never drops that object's last reference in between.
            PluginHost::lockObject(value);
            std::memcpy(field, &value, sizeof value);
            PluginHost::unlockObject(old);
        } else {
            std::memcpy(field, &value, sizeof value);
        }
    } else if (property->setter) {
        // Otherwise the bundle's routine gets the property's own parameter. A property with
        // neither a standard setter nor a routine is left alone.
        reinterpret_cast<void (*)(void*, std::intptr_t, T)>(property->setter)(object, property->param, value);
    }
}

template <class Routine>
Routine bound(const QString& declaration)
{
    // This is null when the declaration was not bound, and every caller checks for that before
    // calling.
    return reinterpret_cast<Routine>(host().member(declaration));
}

// A result picture object into the program's picture; the object's reference is dropped.
PicturePtr takePicture(void* result)
{
    PicturePtr picture = PluginHost::pictureOf(result);
    PluginHost::unlockObject(result);
    return picture;
}

// The program's pictures as objects for the length of one call.
struct CallPicture {
    // A null picture gives a null object, which routines then receive as a missing mask.
    explicit CallPicture(const PicturePtr& picture) : object(picture ? PluginHost::newPicture(picture) : nullptr) {}
    ~CallPicture() { PluginHost::unlockObject(object); }
    CallPicture(const CallPicture&) = delete;
    CallPicture& operator=(const CallPicture&) = delete;
    void* object;
};

const QString kDiffuse = QStringLiteral("Diffuse(src as Picture,radius as Integer,blur as Boolean,mask as "
                                        "Picture,progress as IProgressHandler) as Picture");

const MPImageFilterData* filterData(void* object)
{
    const PluginHost::Class* cls = PluginHost::classOf(object);
    // The error code lives in the root class's data, so the walk climbs every super link first.
    while (cls && cls->super)
        cls = cls->super;
    return cls ? reinterpret_cast<const MPImageFilterData*>(PluginHost::block(object, *cls)) : nullptr;
}
} // namespace

PluginObject PluginObject::create(const char* className)
{
    return PluginObject(host().newObject(QString::fromUtf8(className)));
}

PluginObject::PluginObject(const PluginObject& other) : m_object(other.m_object)
{
    PluginHost::lockObject(m_object);
}

PluginObject& PluginObject::operator=(const PluginObject& other)
{
    if (this != &other) {
        // Locking the other object before unlocking this one keeps an object alive when both
        // wrappers already hold it.
        PluginHost::lockObject(other.m_object);
        PluginHost::unlockObject(m_object);
        m_object = other.m_object;
    }
    return *this;
}

PluginObject::~PluginObject()
{
    PluginHost::unlockObject(m_object);
}

const char* PluginObject::className() const
{
    const PluginHost::Class* cls = PluginHost::classOf(m_object);
    // The name is empty for a nil object or for a class without a record.
    return cls && cls->record ? cls->record->name : "";
}

void PluginObject::setBoolean(const char* property, bool value)
{
    setProperty(m_object, property, CORVANO_TYPE_BOOLEAN, value);
}

void PluginObject::setInteger(const char* property, std::int32_t value)
{
    setProperty(m_object, property, CORVANO_TYPE_INTEGER, value);
}

void PluginObject::setSingle(const char* property, float value)
{
    setProperty(m_object, property, CORVANO_TYPE_SINGLE, value);
}

void PluginObject::setColor(const char* property, std::uint32_t rgb)
{
    // Only the low 24 bits are kept, so 0xFF336699 is passed as 0x336699.
    setProperty(m_object, property, CORVANO_TYPE_COLOR, rgb & 0xFFFFFFu);
}

void PluginObject::setPicture(const char* property, const PicturePtr& picture)
{
    // The call's own reference is dropped when this returns. A standard setter has locked the
    // object meanwhile, so the field keeps it alive.
    CallPicture object(picture);
    setProperty(m_object, property, CORVANO_TYPE_PICTURE, object.object);
}

int PluginObject::errorCode() const
{
    const MPImageFilterData* data = filterData(m_object);
    // The result is 0 for a nil object or for an object without a class.
    return data ? data->errorCode : 0;
}

namespace EffectBindings {

QString bundleFolder()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(QStringLiteral("plugins"));
    // The folder beside the program wins. When neither folder exists, the beside path is still
    // returned, so the result is never empty.
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed = QDir::cleanPath(programDir.filePath(QStringLiteral(CORVANO_INSTALLED_PLUGINS)));
    if (QFileInfo(installed).isDir())
        return installed;
    return beside;
}

QStringList loadBundles(const QString& folder)
{
    // Only the first call's folder counts; later calls, whatever folder they pass, return the
    // saved messages.
    std::call_once(g_loaded, [&folder] {
        g_loadMessages =
            PluginHost::instance().loadBundles(folder.isEmpty() ? bundleFolder() : folder, membersByBundle());
    });
    return g_loadMessages;
}

// The bindings below build their declarations as a class name plus a fixed suffix, such as
// ".Apply(source as Picture) as Picture". Those strings and the ones listed here must stay in
// step.
const QHash<QString, QStringList>& membersByBundle()
{
    // Every member the program calls, by the declaration it binds, under the bundle that gives it.
    static const QHash<QString, QStringList> members{
        {QStringLiteral("TextureEffects"),
         {
             QStringLiteral("CrystallizeEffect.__init"),
             QStringLiteral("CrystallizeEffect.__exit"),
             QStringLiteral("CrystallizeEffect.Type.Set"),
             QStringLiteral("CrystallizeEffect.Apply(source as Picture,mask as Picture) as Picture"),
         }},
        {QStringLiteral("ToneEffects"),
         {
             QStringLiteral("EqualizeEffect.__init"),
             QStringLiteral("EqualizeEffect.__exit"),
             QStringLiteral("EqualizeEffect.Apply(source as Picture,mask as Picture) as Picture"),
             QStringLiteral("ContrastStretchEffect.__init"),
             QStringLiteral("ContrastStretchEffect.__exit"),
             QStringLiteral("ContrastStretchEffect.Apply(source as Picture) as Picture"),
             QStringLiteral("GainEffect.__init"),
             QStringLiteral("GainEffect.__exit"),
             QStringLiteral("GainEffect.Constructor()"),
             QStringLiteral("GainEffect.Apply(source as Picture) as Picture"),
             QStringLiteral("ExposureEffect.__init"),
             QStringLiteral("ExposureEffect.__exit"),
             QStringLiteral("ExposureEffect.Constructor()"),
             QStringLiteral("ExposureEffect.Apply(source as Picture) as Picture"),
         }},
        {QStringLiteral("DistortEffects"), {kDiffuse}},
    };
    return members;
}

const QStringList& programMembers()
{
    // The list is built once, in the order of PluginHost::bundleNames(). A bundle name missing
    // from membersByBundle adds nothing.
    static const QStringList members = [] {
        QStringList all;
        for (const QString& bundle : PluginHost::bundleNames())
            all << membersByBundle().value(bundle);
        return all;
    }();
    return members;
}

bool isBound(const QString& declaration)
{
    return host().member(declaration) != nullptr;
}

bool givesAll(const QString& owner)
{
    // An owner with no member in the list counts as giving all of them.
    for (const QString& declaration : programMembers())
        if (PluginHost::memberOwner(declaration) == owner && !isBound(declaration))
            return false;
    return true;
}

QStringList boundDeclarations()
{
    QStringList result;
    for (const QString& declaration : programMembers())
        if (isBound(declaration))
            result << declaration;
    return result;
}

bool constructor(PluginObject& object)
{
    const PluginHost::Class* cls = PluginHost::classOf(object.handle());
    if (!cls)
        return false;
    // Among the program's members, only GainEffect and ExposureEffect list a constructor.
    const auto routine = bound<void (*)(void*)>(cls->name + QStringLiteral(".Constructor()"));
    if (!routine)
        return false;
    routine(object.handle());
    return true;
}

PicturePtr apply(PluginObject& object, const PicturePtr& source)
{
    const PluginHost::Class* cls = PluginHost::classOf(object.handle());
    // A nil source returns before any lookup.
    if (!cls || !source)
        return nullptr;
    const auto routine =
        bound<void* (*)(void*, void*)>(cls->name + QStringLiteral(".Apply(source as Picture) as Picture"));
    if (!routine)
        return nullptr;
    // The source object lives until the routine returns. The routine's result becomes a program
    // picture, and its object's reference is then dropped.
    CallPicture in(source);
    return takePicture(routine(object.handle(), in.object));
}

PicturePtr apply(PluginObject& object, const PicturePtr& source, const PicturePtr& mask)
{
    const PluginHost::Class* cls = PluginHost::classOf(object.handle());
    if (!cls || !source)
        return nullptr;
    const auto routine = bound<void* (*)(void*, void*, void*)>(
        cls->name + QStringLiteral(".Apply(source as Picture,mask as Picture) as Picture"));
    if (!routine)
        return nullptr;
    CallPicture in(source);
    // A nil mask is passed as a null object.
    CallPicture maskObject(mask);
    return takePicture(routine(object.handle(), in.object, maskObject.object));
}

PicturePtr diffuse(const PicturePtr& src, std::int32_t radius, bool blur, const PicturePtr& mask)
{
    const auto routine = bound<void* (*)(void*, std::int32_t, bool, void*, void*)>(kDiffuse);
    if (!routine || !src)
        return nullptr;
    CallPicture in(src);
    CallPicture maskObject(mask);
    // The trailing null is the progress handler.
    return takePicture(routine(in.object, radius, blur, maskObject.object, nullptr));
}

} // namespace EffectBindings
