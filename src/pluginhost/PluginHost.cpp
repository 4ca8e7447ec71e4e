/*
 * Loads effect bundles and keeps the registry and object model they work against. loadBundle loads
 * a file, points the file-scope g_loadingHost at this host and hands the bundle's entry routine
 * the resolver, so the registration calls it makes land in this host. Registered classes chain to
 * a superclass already known, ending at the host's own MPImageFilter class, and each class's data
 * block is placed after its superclass's object size. Routines are bound by declaration string.
 * Objects start with an ObjectHeader holding a reference count and kind tag; newObject builds them
 * root first, and the last unlockObject tears them down leaf first and frees them.
 */
#include "pluginhost/PluginHost.h"

#include "platform/SharedObjectCheck.h"
#include "pluginhost/ImageFilterRunner.h"
#include "pluginhost/PluginHostInternal.h"
#include "plugins/abi/MPImageFilter.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <cstddef>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>

using namespace PluginHostInternal;

namespace {
// The host whose bundle is running its entry: registration goes there. Bundles register on the
// thread that loads them, once, so one pointer serves.
PluginHost* g_loadingHost = nullptr;
// Held around the part of loadBundle that runs a bundle's entry and inspects what it registered,
// so two loads never swap g_loadingHost under each other.
std::mutex g_loadMutex;

// Every object size and block offset goes through this, so each class's block starts where the
// previous class's span ends.
constexpr std::uint32_t span(std::uint32_t size)
{
    return std::uint32_t(pluginBlockSpan(size));
}

// Declared ahead because registerHostClasses takes its address while the definition sits after
// resolve.
void constructFilterData(void* object);
} // namespace

// The routines the resolver answers with. None throws.
struct HostEntries {
    // Only a call made during a bundle's entry is recorded; with no load in progress the version
    // is dropped.
    static void registerPluginVersion(std::int32_t version)
    {
        if (g_loadingHost)
            g_loadingHost->m_recordVersion = version;
    }
    // Answers 0.0 when no load is in progress.
    static double hostVersion() { return g_loadingHost ? g_loadingHost->m_options.version : 0.0; }
    // True with no loading host, so resolve hides "HostVersion" only while a host whose options
    // turn it off is loading.
    static bool answersVersion() { return !g_loadingHost || g_loadingHost->m_options.answersVersion; }
    static void registerClass(PluginClassRecord* record)
    {
        if (g_loadingHost && record)
            g_loadingHost->registerClass(record);
    }
    static void registerMethod(const PluginMethodRecord* record)
    {
        if (g_loadingHost && record)
            g_loadingHost->registerMethod(record);
    }
    static void* getInterfaceRoutine(void* object, const char* interfaceName, const char* routineName);
    static std::int64_t secondsNow() { return PluginHost::secondsNow(); }
    static std::int32_t threadCount() { return ImageFilterRunner::threadCount(); }
};

namespace {
// Linear search of a fixed table by exact name; a null or unknown name gives null, which a bundle
// sees as a routine the host lacks.
void* resolve(const char* name)
{
    if (!name)
        return nullptr;
    struct Entry {
        const char* name;
        void* routine;
    };
    // Built once; each address is stored as void*, so the bundle must call each routine with the
    // signature it was defined with.
    static const Entry entries[] = {
        {"RegisterPluginVersion", reinterpret_cast<void*>(&HostEntries::registerPluginVersion)},
        {"HostVersion", reinterpret_cast<void*>(&HostEntries::hostVersion)},
        {"PluginRegisterClass", reinterpret_cast<void*>(&HostEntries::registerClass)},
        {"PluginRegisterMethod", reinterpret_cast<void*>(&HostEntries::registerMethod)},
        {"LockObject", reinterpret_cast<void*>(&PluginHost::lockObject)},
        {"UnlockObject", reinterpret_cast<void*>(&PluginHost::unlockObject)},
        {"lockPictureDescription", reinterpret_cast<void*>(&ImageFilterRunner::lockPictureDescription)},
        {"unlockPictureDescription", reinterpret_cast<void*>(&ImageFilterRunner::unlockPictureDescription)},
        {"newPicture", reinterpret_cast<void*>(&ImageFilterRunner::newPicture)},
        {"GetInterfaceRoutine", reinterpret_cast<void*>(&HostEntries::getInterfaceRoutine)},
        {"GetPictureMask", reinterpret_cast<void*>(&ImageFilterRunner::getPictureMask)},
        {"PictureMaskSetter", reinterpret_cast<void*>(&ImageFilterRunner::setPictureMask)},
        {"SecondsNow", reinterpret_cast<void*>(&HostEntries::secondsNow)},
        {"ThreadCount", reinterpret_cast<void*>(&HostEntries::threadCount)},
    };
    // Hidden before the table is searched, so a host set not to answer the version looks to the
    // bundle as if it has no such routine.
    if (std::strcmp(name, "HostVersion") == 0 && !HostEntries::answersVersion())
        return nullptr;
    for (const Entry& entry : entries)
        if (std::strcmp(entry.name, name) == 0)
            return entry.routine;
    return nullptr;
}

// The kind tag is checked before the pointer is used as a HandlerObject, so a picture or effect
// passed here is ignored.
void onProgress(void* handler, std::int32_t done, std::int32_t total)
{
    auto* object = static_cast<HandlerObject*>(handler);
    if (object && object->header.kind == Kind::Handler && object->report) {
        try {
            object->report(done, total);
        } catch (...) {
            // A report that fails must not unwind through the bundle.
        }
    }
}

// As the root class's constructor it runs first in newObject, whose chain is reversed, so the run
// routines are in place before any bundle constructor runs.
void constructFilterData(void* object)
{
    const PluginHost::Class* cls = PluginHost::classOf(object);
    // Every registered class needs a known superclass and the host's only own class is
    // MPImageFilter, so this walk ends there.
    while (cls && cls->super)
        cls = cls->super;
    if (!cls)
        return;
    // The root block sits at kFirstBlock (32), just after the header.
    auto* data = reinterpret_cast<MPImageFilterData*>(PluginHost::block(object, *cls));
    data->runNew = &ImageFilterRunner::runNew;
    data->runInPlace = &ImageFilterRunner::runInPlace;
    data->channelTables = &ImageFilterRunner::channelTableRoutine;
}
} // namespace

// Only a handler object's "IProgressHandler" / "OnProgress" pair resolves; every other object,
// interface or routine name gives null.
void* HostEntries::getInterfaceRoutine(void* object, const char* interfaceName, const char* routineName)
{
    if (!object || !interfaceName || !routineName)
        return nullptr;
    if (header(object)->kind == Kind::Handler && std::strcmp(interfaceName, "IProgressHandler") == 0
        && std::strcmp(routineName, "OnProgress") == 0)
        return reinterpret_cast<void*>(&onProgress);
    return nullptr;
}

PluginHost::PluginHost(Options options) : m_options(options)
{
    // Registered first, so bundle classes can name "MPImageFilter" as their superclass and
    // classNames lists it first.
    registerHostClasses();
}

PluginHost::~PluginHost() = default;

PluginHost& PluginHost::instance()
{
    // Bundles keep pointers into the registry for the whole process: never destroyed.
    static PluginHost* host = new PluginHost();
    return *host;
}

CorvanoResolver PluginHost::resolver()
{
    return &resolve;
}

// The base class has no superclass and no record. Its block starts at kFirstBlock, so objectSize
// is 32 + span(sizeof(MPImageFilterData)), and its property fields are offsets within that block.
void PluginHost::registerHostClasses()
{
    // The base class of every effect: its block holds the run routines and the error code.
    auto filter = std::make_unique<Class>();
    filter->name = QStringLiteral("MPImageFilter");
    filter->dataOffset = kFirstBlock;
    filter->dataSize = sizeof(MPImageFilterData);
    filter->objectSize = kFirstBlock + span(filter->dataSize);
    filter->constructor = &constructFilterData;
    filter->properties.push_back({QStringLiteral("ErrorCode"), QStringLiteral(CORVANO_TYPE_INTEGER), kPropertyPlain,
                                  std::uint32_t(offsetof(MPImageFilterData, errorCode)), nullptr, nullptr, 0});
    filter->properties.push_back({QStringLiteral("MultiprocessingHint"), QStringLiteral(CORVANO_TYPE_INTEGER),
                                  kPropertyPlain, std::uint32_t(offsetof(MPImageFilterData, multiprocessingHint)),
                                  nullptr, nullptr, 0});
    m_classes.push_back(std::move(filter));
}

bool PluginHost::loadBundle(const QString& path, QString* error, const QStringList& needed)
{
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("The effect bundle \"%1\" is missing (looked for %2).").arg(name, path));
    const auto unloadable = [&](const QString& reason) {
        return fail(QStringLiteral("The effect bundle \"%1\" could not be loaded: %2").arg(name, reason));
    };
    // The loader would crash on a file cut short rather than refuse it: look first.
    const QString problem = SharedObjectCheck::fileProblem(path);
    if (!problem.isEmpty())
        return unloadable(problem + QLatin1Char('.'));
    // Never unloaded (a QLibrary leaves its library loaded): the registry points into it.
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load())
        return unloadable(library->errorString());
    const auto entry = reinterpret_cast<CorvanoPluginMain>(library->resolve("corvano_plugin_main"));
    if (!entry)
        return fail(QStringLiteral("The effect bundle \"%1\" has no entry routine.").arg(name));
    // Loading and symbol lookup happen before the lock; only the entry and the registry checks are
    // serialized.
    const std::lock_guard<std::mutex> lock(g_loadMutex);
    // Sizes taken before the entry runs so the host can tell what this bundle alone added.
    const qsizetype classesBefore = m_classes.size(), globalsBefore = m_globals.size();
    const qsizetype problemsBefore = m_problems.size();
    // The previous value is restored afterwards, so a load started inside another load's entry
    // hands registration back to the outer host.
    PluginHost* previous = g_loadingHost;
    g_loadingHost = this;
    entry(&resolve);
    g_loadingHost = previous;
    // Its entry ran: it stays loaded whatever it registered.
    m_libraries.push_back(std::move(library));
    // The records of this bundle the host turned down say why it falls short.
    const QStringList problems = m_problems.mid(problemsBefore);
    const QString reason =
        problems.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(problems.join(QStringLiteral("; ")));
    // A bundle that refused this host, or whose records were all rejected, gives the program
    // nothing: it is as good as missing, and the user hears of it the same way.
    if (qsizetype(m_classes.size()) == classesBefore && m_globals.size() == globalsBefore)
        return fail(
            QStringLiteral("The effect bundle \"%1\" was loaded but registered no effects%2.").arg(name, reason));
    // So does one that registered something other than what the program binds of it: the
    // filters calling what is missing stay off, and the message says which they are.
    QStringList lacking;
    // Each owner is named once. For example, if "CrystallizeEffect.__init" and
    // "CrystallizeEffect.Apply()" are both unbound, "CrystallizeEffect" appears a single time.
    for (const QString& declaration : needed) {
        const QString owner = memberOwner(declaration);
        if (!member(declaration) && !lacking.contains(owner))
            lacking << owner;
    }
    if (!lacking.isEmpty())
        return fail(QStringLiteral("The effect bundle \"%1\" was loaded but lacks what the filters need: %2%3.")
                        .arg(name, lacking.join(QStringLiteral(", ")), reason));
    return true;
}

const QStringList& PluginHost::bundleNames()
{
    static const QStringList names{QStringLiteral("TextureEffects"), QStringLiteral("ToneEffects"),
                                   QStringLiteral("DistortEffects")};
    return names;
}

// Each bundle is looked for as folder/Name.so; a bundle absent from needed gets an empty list and
// so only the basic load checks.
QStringList PluginHost::loadBundles(const QString& folder, const QHash<QString, QStringList>& needed)
{
    QStringList messages;
    for (const QString& bundle : bundleNames()) {
        QString error;
        if (!loadBundle(QDir(folder).filePath(bundle + QStringLiteral(".so")), &error, needed.value(bundle)))
            messages << error;
    }
    return messages;
}

// Stops at the first point or parenthesis. "CrystallizeEffect.__init" gives "CrystallizeEffect",
// "Diffuse(a.b)" gives "Diffuse", and a string with neither comes back whole.
QString PluginHost::memberOwner(const QString& declaration)
{
    // A class name holds no point and no parenthesis; a declaration's arguments may hold points.
    qsizetype end = 0;
    while (end < declaration.size() && declaration[end] != QLatin1Char('.') && declaration[end] != QLatin1Char('('))
        ++end;
    return declaration.left(end);
}

// A rejected record is noted in m_problems and leaves no class and no members behind.
void PluginHost::registerClass(PluginClassRecord* record)
{
    const QString name = QString::fromUtf8(record->name ? record->name : "");
    if (name.isEmpty() || findClass(name)) {
        m_problems << QStringLiteral("class \"%1\" registered twice or without a name").arg(name);
        return;
    }
    // The superclass must already be registered, by the host or an earlier record, so a bundle
    // must register parents before children.
    const Class* super = findClass(QString::fromUtf8(record->superName ? record->superName : ""));
    if (!super) {
        m_problems << QStringLiteral("class \"%1\": unknown superclass").arg(name);
        return;
    }
    // Hosts before 5.9 read the method records without their flags.
    const bool olderRecords = m_options.version < 5.9;
    // Method records must match the form this host reads. For example, a host claiming 5.8 given a
    // current-version record with methods rejects it. A class with no methods passes either way.
    if (olderRecords != (record->version < kPluginRecordVersion) && record->methodCount > 0) {
        m_problems << QStringLiteral("class \"%1\": method records in the wrong form").arg(name);
        return;
    }
    auto cls = std::make_unique<Class>();
    cls->name = name;
    cls->superName = super->name;
    cls->super = super;
    cls->record = record;
    cls->dataSize = record->dataSize;
    // The class's block follows the superclass's whole object, so superclass offsets stay valid in
    // every subclass.
    cls->dataOffset = super->objectSize;
    cls->objectSize = cls->dataOffset + span(record->dataSize);
    cls->constructor = record->constructor;
    cls->destructor = record->destructor;
    cls->interfaces = QString::fromUtf8(record->interfaces ? record->interfaces : "");
    cls->methodRecordForm = olderRecords ? kPluginRecordVersion - 1 : kPluginRecordVersion;
    // Written back into the bundle's own record so its routines can find their block inside an
    // object.
    record->dataOffset = cls->dataOffset;

    if (cls->constructor)
        addMember(name + QStringLiteral(".__init"), reinterpret_cast<void*>(cls->constructor));
    if (cls->destructor)
        addMember(name + QStringLiteral(".__exit"), reinterpret_cast<void*>(cls->destructor));
    for (std::uint32_t i = 0; i < record->propertyCount; ++i) {
        const PluginPropertyRecord& p = record->properties[i];
        const Property property{
            QString::fromUtf8(p.name), QString::fromUtf8(p.type), p.flags, p.field, p.getter, p.setter, p.param};
        if (p.getter)
            addMember(name + '.' + property.name + QStringLiteral(".Get"), p.getter);
        if (p.setter)
            addMember(name + '.' + property.name + QStringLiteral(".Set"), p.setter);
        cls->properties.push_back(property);
    }
    for (std::uint32_t i = 0; i < record->methodCount; ++i) {
        void* routine;
        const char* declaration;
        // The older record type has a different element size, so the table must be indexed through
        // the matching type.
        if (olderRecords) {
            const auto& m = static_cast<const PluginMethodRecordV1*>(record->methods)[i];
            routine = m.routine;
            declaration = m.declaration;
        } else {
            const auto& m = static_cast<const PluginMethodRecord*>(record->methods)[i];
            routine = m.routine;
            declaration = m.declaration;
        }
        const QString text = QString::fromUtf8(declaration ? declaration : "");
        cls->methods << text;
        // Bound as "Class.declaration"; a class or global already bound to the same string is
        // overwritten.
        addMember(name + '.' + text, routine);
    }
    for (std::uint32_t i = 0; i < record->constantCount; ++i)
        cls->constants << QString::fromUtf8(record->constants[i].declaration ? record->constants[i].declaration : "");
    m_classes.push_back(std::move(cls));
}

// Global methods are not checked: an empty or repeated declaration is appended again and rebinds
// its member.
void PluginHost::registerMethod(const PluginMethodRecord* record)
{
    const QString declaration = QString::fromUtf8(record->declaration ? record->declaration : "");
    m_globals << declaration;
    addMember(declaration, record->routine);
}

void PluginHost::addMember(const QString& declaration, void* routine)
{
    // A later binding of the same declaration replaces the earlier one.
    m_members[declaration] = routine;
}

const PluginHost::Class* PluginHost::findClass(const QString& name) const
{
    for (const auto& cls : m_classes)
        if (cls->name == name)
            return cls.get();
    return nullptr;
}

QStringList PluginHost::classNames() const
{
    QStringList names;
    for (const auto& cls : m_classes)
        names << cls->name;
    return names;
}

QStringList PluginHost::globalMethods() const
{
    return m_globals;
}

void* PluginHost::member(const QString& declaration) const
{
    const auto it = m_members.find(declaration);
    return it == m_members.end() ? nullptr : it->second;
}

// The base class alone has no superclass, so it cannot be instantiated directly.
void* PluginHost::newObject(const QString& className)
{
    const Class* cls = findClass(className);
    if (!cls || !cls->super) // the base class alone makes no object
        return nullptr;
    void* memory = ::operator new(cls->objectSize, std::align_val_t(kPluginBlockAlignment), std::nothrow);
    if (!memory)
        return nullptr;
    // Zeroed first so every block starts cleared before any constructor runs.
    std::memset(memory, 0, cls->objectSize);
    // The header is built in place over the zeroed memory and starts with one reference, the
    // caller's.
    auto* head = new (memory) ObjectHeader(Kind::Effect);
    head->cls = cls;
    std::vector<const Class*> chain;
    for (const Class* c = cls; c; c = c->super)
        chain.push_back(c);
    // The chain runs leaf to root, so iterating it in reverse runs constructors from the root
    // down.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->constructor)
            (*it)->constructor(memory);
    return memory;
}

void PluginHost::lockObject(void* object)
{
    if (object)
        header(object)->references.fetch_add(1, std::memory_order_relaxed);
}

// acq_rel on the decrement lets the thread that frees the object see the writes made under every
// earlier reference.
void PluginHost::unlockObject(void* object)
{
    if (!object)
        return;
    ObjectHeader* head = header(object);
    if (head->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    switch (head->kind) {
    case Kind::Effect:
        // Destructors run from the object's class up to the root, the reverse of construction.
        for (const Class* c = head->cls; c; c = c->super)
            if (c->destructor)
                c->destructor(object);
        head->~ObjectHeader();
        ::operator delete(object, std::align_val_t(kPluginBlockAlignment));
        break;
    case Kind::Picture: {
        auto* picture = static_cast<PictureObject*>(object);
        // A picture releases the reference it holds on its mask, which may free that mask in turn;
        // with no mask the call returns at once.
        unlockObject(picture->mask);
        delete picture;
        break;
    }
    case Kind::Handler:
        delete static_cast<HandlerObject*>(object);
        break;
    }
}

// The count is read without ordering, so it serves only as a snapshot.
int PluginHost::referenceCount(void* object)
{
    return object ? header(object)->references.load() : 0;
}

// Null for pictures and handlers, so block and findProperty find nothing for them.
const PluginHost::Class* PluginHost::classOf(void* object)
{
    return object && header(object)->kind == Kind::Effect ? header(object)->cls : nullptr;
}

// Null when cls is not in the object's chain, so a block cannot be taken through an unrelated
// class.
char* PluginHost::block(void* object, const Class& cls)
{
    for (const Class* c = classOf(object); c; c = c->super)
        if (c == &cls)
            return static_cast<char*>(object) + cls.dataOffset;
    return nullptr;
}

// Searches the class before its superclasses, so a same-named property further down the chain
// shadows one above it; names compare ignoring letter case.
const PluginHost::Property* PluginHost::findProperty(const Class* cls, const char* name, const Class** owner)
{
    const QString wanted = QString::fromUtf8(name);
    for (const Class* c = cls; c; c = c->super)
        for (const Property& p : c->properties)
            if (p.name.compare(wanted, Qt::CaseInsensitive) == 0) {
                if (owner)
                    *owner = c;
                return &p;
            }
    return nullptr;
}

// Null when allocation fails; otherwise the caller owns the one reference the header starts with.
void* PluginHost::newPicture(const PicturePtr& picture)
{
    auto* object = new (std::nothrow) PictureObject();
    if (object)
        object->image = picture;
    return object;
}

PicturePtr PluginHost::pictureOf(void* object)
{
    return isPicture(object) ? static_cast<PictureObject*>(object)->image : nullptr;
}

bool PluginHost::isPicture(void* object)
{
    return object && header(object)->kind == Kind::Picture;
}

void* PluginHost::newProgressHandler(std::function<void(int, int)> report)
{
    auto* object = new (std::nothrow) HandlerObject();
    if (object)
        object->report = std::move(report);
    return object;
}

namespace {
std::atomic<bool> g_fixedTime{false};
std::atomic<std::int64_t> g_fixedSeconds{0};
} // namespace

// The value is stored before the flag, so a reader that sees the flag set reads this value unless
// another call races with it.
void PluginHost::setSecondsNow(std::optional<std::int64_t> seconds)
{
    g_fixedSeconds.store(seconds.value_or(0));
    g_fixedTime.store(seconds.has_value());
}

// Wall-clock seconds unless a fixed value is set.
std::int64_t PluginHost::secondsNow()
{
    if (g_fixedTime.load())
        return g_fixedSeconds.load();
    return std::int64_t(std::time(nullptr));
}
