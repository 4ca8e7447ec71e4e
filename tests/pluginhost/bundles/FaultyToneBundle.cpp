// A bundle in the place of ToneEffects that loads and registers, but with one of the faults a
// real bundle's tables can have, chosen when it is built (FAULTY_BUNDLE_<fault>):
//   UNRELATED   a class the program does not bind, and nothing else;
//   DUPLICATE   GainEffect a second time where ExposureEffect belongs (a table row copied);
//   SUPERCLASS  GainEffect and ExposureEffect under MapEffect, which it never registers;
//   METHODFORM  ExposureEffect's record claims the older method records it does not hold;
//   ORPHANS     every class under MapEffect, which it never registers: the host takes none.
// Every class it does register gives all the members the program binds of the tone classes;
// their routines do nothing, so a filter calling them gets no picture back.
#include "plugins/abi/ClassRecord.h"

namespace {

void nothing(void*)
{
}
void* noPicture(void*, void*)
{
    return nullptr;
}
void* noMaskedPicture(void*, void*, void*)
{
    return nullptr;
}

PluginMethodRecord methods[] = {
    CORVANO_METHOD(&nothing, "Constructor()"),
    CORVANO_METHOD(&noPicture, "Apply(source as Picture) as Picture"),
    CORVANO_METHOD(&noMaskedPicture, "Apply(source as Picture,mask as Picture) as Picture"),
};

PluginClassRecord toneClass(const char* name, const char* superName = "MPImageFilter")
{
    return plugin::classRecord(name, superName, 0, &nothing, &nothing, nullptr, 0, methods, plugin::count(methods),
                               "IGraphicsEffect");
}

#if defined(FAULTY_BUNDLE_UNRELATED)
PluginClassRecord classes[] = {toneClass("UnrelatedEffect")};
#elif defined(FAULTY_BUNDLE_DUPLICATE)
PluginClassRecord classes[] = {toneClass("EqualizeEffect"), toneClass("ContrastStretchEffect"), toneClass("GainEffect"),
                               toneClass("GainEffect")};
#elif defined(FAULTY_BUNDLE_SUPERCLASS)
PluginClassRecord classes[] = {toneClass("EqualizeEffect"), toneClass("ContrastStretchEffect"),
                               toneClass("GainEffect", "MapEffect"), toneClass("ExposureEffect", "MapEffect")};
#elif defined(FAULTY_BUNDLE_METHODFORM)
PluginClassRecord olderForm()
{
    PluginClassRecord record = toneClass("ExposureEffect");
    record.version = kPluginRecordVersion - 1;
    return record;
}
PluginClassRecord classes[] = {toneClass("EqualizeEffect"), toneClass("ContrastStretchEffect"), toneClass("GainEffect"),
                               olderForm()};
#elif defined(FAULTY_BUNDLE_ORPHANS)
PluginClassRecord classes[] = {toneClass("EqualizeEffect", "MapEffect"), toneClass("GainEffect", "MapEffect")};
#else
#error "a faulty bundle is built with one FAULTY_BUNDLE_<fault> defined"
#endif

} // namespace

extern "C" __attribute__((visibility("default"))) void corvano_plugin_main(CorvanoResolver resolver)
{
    if (const auto version = reinterpret_cast<HostRegisterPluginVersion>(resolver("RegisterPluginVersion")))
        version(kPluginRecordVersion);
    const auto registerClass = reinterpret_cast<HostRegisterClass>(resolver("PluginRegisterClass"));
    if (!registerClass)
        return;
    for (PluginClassRecord& record : classes)
        registerClass(&record);
}
