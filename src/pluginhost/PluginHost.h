#pragma once
// The host the effect bundles register with: it answers the bundles' resolver, keeps the
// registry of classes and members keyed by declaration string, owns the object model (objects
// of registered classes and pictures, each with a reference count) and loads bundle files.
//
// The program has one host (instance()); tests make further hosts, for example one that claims
// an older version, and load copies of the bundles into them.
#include "platform/Picture.h"
#include "plugins/abi/PluginRecords.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QLibrary;

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class PluginHost {
public:
    struct Options {
        double version = 10.0;
        bool answersVersion = true; // false: the resolver has no "HostVersion"
    };

    struct Property {
        QString name;
        QString type;
        std::uint32_t flags = 0;
        std::uint32_t field = 0;
        void* getter = nullptr;
        void* setter = nullptr;
        std::intptr_t param = 0;
    };

    struct Class {
        QString name;
        QString superName;
        const Class* super = nullptr;
        PluginClassRecord* record = nullptr; // null for the host's own classes
        std::uint32_t dataOffset = 0;
        std::uint32_t dataSize = 0;
        std::uint32_t objectSize = 0;
        void (*constructor)(void*) = nullptr;
        void (*destructor)(void*) = nullptr;
        std::vector<Property> properties; // own, in declaration order
        QStringList methods;              // own declarations, in table order
        QString interfaces;
        QStringList constants;
        int methodRecordForm = 0; // the record version the methods arrived in
    };

    explicit PluginHost(Options options);
    PluginHost() : PluginHost(Options()) {}
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // The program's host.
    static PluginHost& instance();

    // Loads a bundle and runs its entry; false with a message naming the file when it is not a
    // sound shared library of this computer (checked before the loader sees it), cannot be
    // loaded, has no entry routine, registers nothing, or leaves any of the needed member
    // declarations unbound. Problems with single records go to problems(), and those of this
    // bundle into its message as the reason.
    bool loadBundle(const QString& path, QString* error = nullptr, const QStringList& needed = {});
    // Every bundle in folder ("TextureEffects", "ToneEffects", "DistortEffects"), each checked
    // for the members needed of it by its name; one message per bundle that is missing, cannot be
    // loaded, registers nothing or lacks what is needed of it.
    QStringList loadBundles(const QString& folder, const QHash<QString, QStringList>& needed = {});
    static const QStringList& bundleNames();
    // What a member declaration belongs to: its class ("CrystallizeEffect" of
    // "CrystallizeEffect.__init"), or the name of a global method ("Diffuse" of "Diffuse(...)").
    static QString memberOwner(const QString& declaration);

    double version() const { return m_options.version; }
    int registeredRecordVersion() const { return m_recordVersion; }

    // Registry.
    const Class* findClass(const QString& name) const;
    QStringList classNames() const; // in registration order, the host's own first
    QStringList globalMethods() const;
    // The routine bound to a declaration: "Class.declaration", "Class.__init", "Class.__exit",
    // "Class.Property.Get"/".Set" for property routines, or the bare declaration of a global
    // method. Exact strings; null when none.
    void* member(const QString& declaration) const;
    QStringList problems() const { return m_problems; }

    // Objects. newObject runs the constructors from the root class down and gives one
    // reference; the object is freed, destructors run from the class up, when the last
    // reference is released.
    void* newObject(const QString& className);
    static void lockObject(void* object);
    static void unlockObject(void* object);
    static int referenceCount(void* object);
    static const Class* classOf(void* object);
    // The data block of cls (a class of the object or one of its superclasses), or null.
    static char* block(void* object, const Class& cls);
    // A property of the object's class or its superclasses, by name (letter case ignored).
    static const Property* findProperty(const Class* cls, const char* name, const Class** owner);

    // Pictures as objects: one reference each, the caller's.
    static void* newPicture(const PicturePtr& picture);
    static PicturePtr pictureOf(void* object);
    static bool isPicture(void* object);
    // A handler object implementing "IProgressHandler" whose "OnProgress" calls report.
    static void* newProgressHandler(std::function<void(int done, int total)> report);

    // Tests fix the seconds that seed the effects' random numbers; nullopt restores the clock.
    static void setSecondsNow(std::optional<std::int64_t> seconds);
    static std::int64_t secondsNow();

    static CorvanoResolver resolver();

private:
    friend struct HostEntries;
    void registerHostClasses();
    void registerClass(PluginClassRecord* record);
    void registerMethod(const PluginMethodRecord* record);
    void addMember(const QString& declaration, void* routine);

    Options m_options;
    int m_recordVersion = 0;
    std::vector<std::unique_ptr<Class>> m_classes;
    std::map<QString, void*> m_members;
    QStringList m_globals;
    QStringList m_problems;
    std::vector<std::unique_ptr<QLibrary>> m_libraries;
};
