// The registry the bundles leave in the host, compared with the contract the program binds by:
// classes, superclasses, properties, methods, constants, and the version gate.
#include "common/TestSupport.h"
#include "plugins/EffectTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace EffectTest;

namespace {

// Resolves the plugins folder beside the test executable; the cut-short and version-gate tests
// copy the built bundles from here, so each fresh host loads its own copies and not the shared
// host's files.
QString pluginFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins"));
}

// One class as the contract expects it. expectRegistry compares each field with the host's Class
// record as ordered lists or exact strings, so the order and spelling of every entry matter.
struct ClassExpectation {
    const char* name;
    // Compared as text with the registered superName, so a class under MapEffect only matches if
    // MapEffect itself was registered.
    const char* super;
    QStringList properties; // "Name Type access": plain, setter (standard getter), routines
    QStringList methods;
    // A single comma-joined string compared verbatim with cls->interfaces; an empty string means
    // the class declares none, and the order inside kBoth must match the bundle's.
    const char* interfaces;
    QStringList constants;
    // These two only say whether the host's record holds a non-null routine. A true constructor
    // also implies a bound "Class.__init" and a true destructor a "Class.__exit", which the
    // declarations test checks.
    bool constructor;
    bool destructor;
};

// Declarations shared by several classes. The host looks members up by these exact strings, so
// parameter names, commas and blanks must match the bundles character for character.
const QString kApplyMask = QStringLiteral("Apply(source as Picture,mask as Picture) as Picture");
const QString kApply = QStringLiteral("Apply(source as Picture) as Picture");
const QString kInPlace = QStringLiteral("ApplyInPlace(source as Picture)");
const QString kInPlaceMask = QStringLiteral("ApplyInPlace(source as Picture,mask as Picture)");
const char* const kBoth = "IGraphicsEffect,IGraphicsEffectInPlace";

const std::vector<ClassExpectation>& expectations()
{
    // Built once on first call and handed out by reference. Its order is also the order classNames
    // must report after MPImageFilter, because each bundle registers its table top to bottom.
    static const std::vector<ClassExpectation> classes{
        {"TextureRenderer",
         "MPImageFilter",
         {"OriginalLevel Double routines", "TextureLevel Double routines", "UseTextureColor Boolean plain",
          "TextureColor Color plain", "IgnoreAlpha Boolean plain"},
         {"RenderClouds(source as Picture,mask as Picture) as Picture",
          "RenderWood(source as Picture,mask as Picture) as Picture",
          "RenderWood(source as Picture,rings as Double,mask as Picture) as Picture",
          "RenderMarble(source as Picture,mask as Picture) as Picture",
          "RenderTextile(source as Picture,mask as Picture) as Picture",
          "RenderLabyrinth(source as Picture,mask as Picture) as Picture"},
         "",
         {},
         true,
         false},
        {"CrystallizeEffect",
         "MPImageFilter",
         {"IgnoreAlpha Boolean plain", "Size Single plain", "Disorder Single plain", "Type Integer setter",
          "HideEdges Boolean plain", "Mask Picture plain", "EdgeColor Color routines", "EdgeWidth Single plain"},
         {kApplyMask, kApply},
         "IGraphicsEffect",
         {"TRIANGLE = 1", "SQUARE = 2", "HEXAGON = 3", "BIGANDSMALL = 4"},
         true,
         true},
        {"ReplaceColorEffect",
         "MPImageFilter",
         {"Mask Picture plain", "SourceColor Color plain", "FillColor Color plain", "Tolerance Integer plain",
          "OuterFill Boolean plain", "Shading Boolean plain"},
         {kApply, kInPlace,
          "Apply(source as Picture,sourceColor as Color,fillColor as Color,tolerance as Integer,outerFill as "
          "Boolean,shading as Boolean,mask as Picture) as Picture",
          "ApplyInPlace(source as Picture,sourceColor as Color,fillColor as Color,tolerance as Integer,outerFill as "
          "Boolean,shading as Boolean,mask as Picture)"},
         kBoth,
         {},
         true,
         true},
        {"MapEffect",
         "MPImageFilter",
         {"IgnoreAlpha Boolean plain"},
         {"Apply(source as Picture,red() as UInt8,green() as UInt8,blue() as UInt8,mask as Picture) as Picture",
          "ApplyInPlace(source as Picture,red() as UInt8,green() as UInt8,blue() as UInt8,mask as Picture)"},
         "",
         {},
         true,
         false},
        {"EqualizeEffect",
         "MapEffect",
         {"Mask Picture plain"},
         {kApply, kInPlace, kApplyMask, kInPlaceMask},
         kBoth,
         {},
         true,
         true},
        {"ContrastStretchEffect",
         "MapEffect",
         {"Mask Picture plain"},
         {kApply, kInPlace, kApplyMask, kInPlaceMask},
         kBoth,
         {},
         true,
         true},
        {"GainEffect",
         "MapEffect",
         {"Mask Picture plain", "Bias Single plain", "Gain Single plain"},
         {"Constructor()", "Constructor(gain as Single,bias as Single)", kApply, kInPlace, kApplyMask, kInPlaceMask},
         kBoth,
         {},
         true,
         true},
        {"ExposureEffect",
         "MapEffect",
         {"Mask Picture plain", "Exposure Single plain"},
         {"Constructor()", "Constructor(exposure as Single)", kApply, kInPlace, kApplyMask, kInPlaceMask},
         kBoth,
         {},
         true,
         true},
        {"InterlaceEffect",
         "MPImageFilter",
         {"IgnoreAlpha Boolean plain"},
         {"Apply(source as Picture,horizontal as Integer,vertical as Integer,backColor as Color,mask as Picture) as "
          "Picture",
          "ApplyInPlace(source as Picture, horizontal as Integer,vertical as Integer,backColor as Color,mask as "
          "Picture)"},
         "",
         {},
         true,
         false},
        {"PolarCoordinatesEffect",
         "MPImageFilter",
         {"FlipMapping Boolean plain", "RectangularToPolar Boolean plain", "BackColor Color plain"},
         {"Apply(src as Picture,rectangularToPolar as Boolean,flipMapping as Boolean,backColor as Color) as Picture",
          kApply},
         "IGraphicsEffect",
         {},
         true,
         false},
    };
    // The table lists ten classes; MapEffect appears as both an entry and the superclass of four
    // others, so it must register before them.
    return classes;
}

// A global method, registered without a class, so it is looked up by the declaration alone. The
// blank before "density" is part of the contract and DeclarationsAreExactToTheBlank depends on it.
const QString kWaterDrops = QStringLiteral(
    "WaterDrops(src as Picture,largestDropSize as Integer, density as Integer,mask as Picture,progress as "
    "IProgressHandler) as Picture");
// The only global routine the filters palette binds; the fault test expects it to stay bound
// whatever happens to ToneEffects.
const QString kDiffuse = QStringLiteral(
    "Diffuse(src as Picture,radius as Integer,blur as Boolean,mask as Picture,progress as IProgressHandler) as "
    "Picture");

// Renders a property in the "Name Type access" form the table uses: flags equal to kPropertyPlain
// give "plain", kPropertyStandardGetter gives "setter", and any other value gives "routines". For
// example, a Double with its own get and set routines becomes "OriginalLevel Double routines".
QString describe(const PluginHost::Property& p)
{
    const char* access = p.flags == kPropertyPlain ? "plain"
        : p.flags == kPropertyStandardGetter       ? "setter"
                                                   : "routines";
    return p.name + ' ' + p.type + ' ' + QLatin1String(access);
}

// Checks a whole registry against the table. methodRecordForm is the record version every class
// must report: the current kPluginRecordVersion normally, or one less when the version-gate test
// fakes a host older than 5.9.
void expectRegistry(const PluginHost& registry, int methodRecordForm)
{
    // MPImageFilter leads the expected list because a host holds it before any bundle registers; a
    // host that gets no registrations still lists exactly this one class.
    QStringList expectedOrder{QStringLiteral("MPImageFilter")};
    for (const ClassExpectation& e : expectations())
        expectedOrder << QString::fromLatin1(e.name);
    // Bundles load in the order texture, tone, distort; each registers in its table's order.
    EXPECT_EQ(registry.classNames(), expectedOrder);
    // The global methods are compared in registration order, WaterDrops before Diffuse.
    EXPECT_EQ(registry.globalMethods(), QStringList({kWaterDrops, kDiffuse}));
    for (const ClassExpectation& e : expectations()) {
        // Labels every failure below with the class it concerns, because all classes share one
        // loop.
        SCOPED_TRACE(e.name);
        const PluginHost::Class* cls = registry.findClass(QString::fromLatin1(e.name));
        // ASSERT_NE returns from expectRegistry, not only from this iteration, so a missing class
        // skips the remaining classes and the final problems check.
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->superName, QString::fromLatin1(e.super));
        QStringList properties;
        for (const PluginHost::Property& p : cls->properties)
            properties << describe(p);
        EXPECT_EQ(properties, e.properties);
        EXPECT_EQ(cls->methods, e.methods);
        EXPECT_EQ(cls->interfaces, QString::fromLatin1(e.interfaces));
        EXPECT_EQ(cls->constants, e.constants);
        EXPECT_EQ(cls->constructor != nullptr, e.constructor);
        EXPECT_EQ(cls->destructor != nullptr, e.destructor);
        EXPECT_EQ(cls->methodRecordForm, methodRecordForm);
        // Each declared method must also resolve through the qualified "Class.declaration" key the
        // program binds by, not only appear in the class's list.
        for (const QString& method : e.methods)
            EXPECT_NE(registry.member(QString::fromLatin1(e.name) + '.' + method), nullptr) << method.toStdString();
    }
    // The host collects problems while registering; any entry fails here and is printed, one per
    // line.
    EXPECT_TRUE(registry.problems().isEmpty()) << registry.problems().join('\n').toStdString();
}

} // namespace

TEST(Registration, RegistryMatchesTheContract)
{
    // The shared host is the real, current one, so every class must use the newest method record
    // form.
    expectRegistry(host(), kPluginRecordVersion);
    EXPECT_EQ(host().registeredRecordVersion(), int(kPluginRecordVersion));
}

TEST(Registration, DeclarationsAreExactToTheBlank)
{
    // Member lookup does no normalising: the declaration with its blank resolves, and the same
    // text with ", density" closed up to ",density" finds nothing.
    EXPECT_NE(host().member(kWaterDrops), nullptr);
    EXPECT_EQ(host().member(QString(kWaterDrops).replace(QStringLiteral(", density"), QStringLiteral(",density"))),
              nullptr);
    const QString inPlace = QStringLiteral(
        "InterlaceEffect.ApplyInPlace(source as Picture, horizontal as Integer,vertical as Integer,backColor as "
        "Color,mask as Picture)");
    // The same holds inside a class: InterlaceEffect's ApplyInPlace is registered with a blank
    // after the first comma and only resolves with it.
    EXPECT_NE(host().member(inPlace), nullptr);
    EXPECT_EQ(host().member(QString(inPlace).replace(QStringLiteral(", horizontal"), QStringLiteral(",horizontal"))),
              nullptr);
    // Class names are case sensitive: a lowercase class name finds nothing.
    EXPECT_EQ(host().member(QStringLiteral("crystallizeeffect.Apply(source as Picture) as Picture")), nullptr);
    // Constructors, destructors and property routines are bound by their own names.
    for (const char* name :
         {"CrystallizeEffect.__init", "CrystallizeEffect.__exit", "CrystallizeEffect.Type.Set",
          "CrystallizeEffect.EdgeColor.Get", "CrystallizeEffect.EdgeColor.Set", "TextureRenderer.OriginalLevel.Get",
          "TextureRenderer.OriginalLevel.Set", "TextureRenderer.TextureLevel.Get", "TextureRenderer.TextureLevel.Set",
          "GainEffect.__init", "GainEffect.__exit", "MapEffect.__init"})
        EXPECT_NE(host().member(QString::fromLatin1(name)), nullptr) << name;
    // MapEffect's table entry has a constructor but no destructor, so only its __init is bound.
    EXPECT_EQ(host().member(QStringLiteral("MapEffect.__exit")), nullptr);
    // Type is a "setter" property (standard getter), so the bundle supplies only a Set routine and
    // the host reads the field itself.
    EXPECT_EQ(host().member(QStringLiteral("CrystallizeEffect.Type.Get")), nullptr);
}

TEST(Registration, EveryMemberTheFiltersPaletteCallsIsBound)
{
    // The palette's members: crystallize, equalize, contrast stretch, gain, exposure, diffuse.
    const QStringList expected{
        "CrystallizeEffect.__init",
        "CrystallizeEffect.__exit",
        "CrystallizeEffect.Type.Set",
        "CrystallizeEffect.Apply(source as Picture,mask as Picture) as Picture",
        "EqualizeEffect.__init",
        "EqualizeEffect.__exit",
        "EqualizeEffect.Apply(source as Picture,mask as Picture) as Picture",
        "ContrastStretchEffect.__init",
        "ContrastStretchEffect.__exit",
        "ContrastStretchEffect.Apply(source as Picture) as Picture",
        "GainEffect.__init",
        "GainEffect.__exit",
        "GainEffect.Constructor()",
        "GainEffect.Apply(source as Picture) as Picture",
        "ExposureEffect.__init",
        "ExposureEffect.__exit",
        "ExposureEffect.Constructor()",
        "ExposureEffect.Apply(source as Picture) as Picture",
        kDiffuse,
    };
    // What the bindings declare and what the program's members list must both equal the palette
    // list, in this order, so adding a palette call means updating both.
    EXPECT_EQ(EffectBindings::boundDeclarations(), expected);
    EXPECT_EQ(EffectBindings::programMembers(), expected);
    // The properties the palette sets are plain fields or routines the host found.
    for (const auto& [cls, property] :
         std::vector<std::pair<const char*, const char*>>{{"CrystallizeEffect", "HideEdges"},
                                                          {"CrystallizeEffect", "Type"},
                                                          {"CrystallizeEffect", "Size"},
                                                          {"GainEffect", "Gain"},
                                                          {"GainEffect", "Bias"},
                                                          {"ExposureEffect", "Exposure"}})
        EXPECT_NE(PluginHost::findProperty(host().findClass(QString::fromLatin1(cls)), property, nullptr), nullptr)
            << cls << '.' << property;
}

TEST(Registration, MissingOrBrokenBundlesAreNamed)
{
    // An empty folder: loadBundles returns one message per missing bundle, in the order of
    // bundleNames, and each names its file with the .so suffix.
    QTemporaryDir empty;
    PluginHost fresh;
    const QStringList messages = fresh.loadBundles(empty.path());
    ASSERT_EQ(messages.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(messages[i].contains(PluginHost::bundleNames()[i] + QStringLiteral(".so")))
            << messages[i].toStdString();

    // A file bearing the ToneEffects name but holding text: loadBundle returns false, fills error
    // with the quoted file name, and registers nothing, so GainEffect stays unknown.
    QFile broken(QDir(empty.path()).filePath(QStringLiteral("ToneEffects.so")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    broken.close();
    QString error;
    EXPECT_FALSE(fresh.loadBundle(broken.fileName(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"ToneEffects.so\" could not be loaded"))) << error.toStdString();
    EXPECT_TRUE(fresh.findClass(QStringLiteral("GainEffect")) == nullptr);
}

// An interrupted copy or installation leaves a bundle cut short; the loader would touch pages past
// its end and take the program down before any window. Each is named, the others still load.
TEST(Registration, BundlesCutShortAreNamedAndTheOthersLoad)
{
    // Each pass copies all three bundles into a new folder and shortens just one of them, so every
    // bundle is tried once as the cut one.
    for (const QString& cut : PluginHost::bundleNames()) {
        QTemporaryDir folder;
        for (const QString& bundle : PluginHost::bundleNames()) {
            const QString copy = QDir(folder.path()).filePath(bundle + QStringLiteral(".so"));
            ASSERT_TRUE(QFile::copy(QDir(pluginFolder()).filePath(bundle + QStringLiteral(".so")), copy));
            if (bundle == cut) {
                // Truncates the copy to 32 KiB.
                ASSERT_TRUE(QFile(copy).resize(32 * 1024));
            }
        }
        PluginHost fresh;
        const QStringList messages = fresh.loadBundles(folder.path());
        // Only the cut bundle is reported; the two whole ones load without a message.
        ASSERT_EQ(messages.size(), 1) << cut.toStdString();
        EXPECT_EQ(messages[0],
                  QStringLiteral("The effect bundle \"%1.so\" could not be loaded: the file is cut short.").arg(cut));
        // One class standing for each bundle: only the cut bundle's class must be absent
        // afterwards.
        const std::pair<const char*, const char*> classOfBundle[] = {{"TextureEffects", "CrystallizeEffect"},
                                                                     {"ToneEffects", "GainEffect"},
                                                                     {"DistortEffects", "InterlaceEffect"}};
        for (const auto& [bundle, cls] : classOfBundle)
            EXPECT_EQ(fresh.findClass(QLatin1String(cls)) != nullptr, cut != QLatin1String(bundle)) << cls;
    }
}

// A bundle that loads and registers, but not what the program binds of it, is named with what it
// lacks and the records the host turned down; the bundles beside it are not.
TEST(Registration, BundlesLackingWhatTheProgramBindsAreNamedWithTheReason)
{
    // The prefix shared by every "lacks" message; each case appends the classes missing and, in
    // parentheses, the host's reasons for the records it refused.
    const QString lacks =
        QStringLiteral("The effect bundle \"ToneEffects.so\" was loaded but lacks what the filters need: ");
    const QString unknownSuper = QStringLiteral("class \"%1\": unknown superclass");
    const struct {
        const char* fault;
        QString message; // empty: none
        QStringList registered;
    } cases[] = {
        {"", QString(), {"EqualizeEffect", "ContrastStretchEffect", "GainEffect", "ExposureEffect"}},
        {"unrelated",
         lacks + "EqualizeEffect, ContrastStretchEffect, GainEffect, ExposureEffect.",
         {"UnrelatedEffect"}},
        {"duplicate",
         lacks + "ExposureEffect (class \"GainEffect\" registered twice or without a name).",
         {"EqualizeEffect", "ContrastStretchEffect", "GainEffect"}},
        {"superclass",
         lacks + "GainEffect, ExposureEffect (" + unknownSuper.arg("GainEffect") + "; "
             + unknownSuper.arg("ExposureEffect") + ").",
         {"EqualizeEffect", "ContrastStretchEffect"}},
        {"methodform",
         lacks + "ExposureEffect (class \"ExposureEffect\": method records in the wrong form).",
         {"EqualizeEffect", "ContrastStretchEffect", "GainEffect"}},
        {"orphans",
         "The effect bundle \"ToneEffects.so\" was loaded but registered no effects ("
             + unknownSuper.arg("EqualizeEffect") + "; " + unknownSuper.arg("GainEffect") + ").",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        QTemporaryDir folder;
        ASSERT_TRUE(TestSupport::placeBundles(folder.path(), QLatin1String(c.fault)));
        PluginHost fresh;
        // Passing membersByBundle lets the host check each bundle against what the program binds
        // of it and name the missing classes.
        const QStringList messages = fresh.loadBundles(folder.path(), EffectBindings::membersByBundle());
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // What it did register stays bound: the filters that call it are not the ones named.
        for (const char* cls :
             {"UnrelatedEffect", "EqualizeEffect", "ContrastStretchEffect", "GainEffect", "ExposureEffect"})
            EXPECT_EQ(fresh.findClass(QLatin1String(cls)) != nullptr, c.registered.contains(QLatin1String(cls))) << cls;
        // The other two bundles are unaffected: a texture class and the distort bundle's Diffuse
        // stay bound in every case.
        EXPECT_NE(fresh.member(QStringLiteral("CrystallizeEffect.__init")), nullptr);
        EXPECT_NE(fresh.member(kDiffuse), nullptr);
    }
}

// Each host gets fresh copies of the bundles, so every copy runs its entry once, as at start-up.
class VersionGate : public ::testing::TestWithParam<std::pair<double, bool>> {};

TEST_P(VersionGate, RegistersFromVersion5Point5)
{
    // version is what the fake host reports; answers says whether it answers the bundles'
    // questions at all.
    const auto [version, answers] = GetParam();
    QTemporaryDir copies;
    PluginHost fake(PluginHost::Options{version, answers});
    for (const QString& bundle : PluginHost::bundleNames()) {
        const QString copy = QDir(copies.path()).filePath(bundle + QStringLiteral(".so"));
        ASSERT_TRUE(QFile::copy(QDir(pluginFolder()).filePath(bundle + QStringLiteral(".so")), copy));
        QString error;
        // A bundle registers only when the host answers and reports at least 5.5: (0.0, false) and
        // (5.4, true) refuse, while (5.5, true), (5.8, true) and (5.9, true) register.
        const bool registers = answers && version >= 5.5;
        // A bundle that refuses the host is loaded but gives nothing: named like a broken one.
        ASSERT_EQ(fake.loadBundle(copy, &error), registers) << error.toStdString();
        if (!registers) {
            EXPECT_EQ(error,
                      QStringLiteral("The effect bundle \"%1.so\" was loaded but registered no effects.").arg(bundle));
        }
    }
    // Every bundle tells the host its record version before anything else.
    EXPECT_EQ(fake.registeredRecordVersion(), int(kPluginRecordVersion));
    if (!answers || version < 5.5) {
        EXPECT_EQ(fake.classNames(), QStringList{QStringLiteral("MPImageFilter")});
        EXPECT_TRUE(fake.globalMethods().isEmpty());
        return;
    }
    // Before 5.9 the host reads the older method records: the bundles converted their tables.
    expectRegistry(fake, version < 5.9 ? kPluginRecordVersion - 1 : kPluginRecordVersion);
}

// The five hosts cover no answer, just below the gate, at the gate, between the gate and the
// record-form change, and at that change.
INSTANTIATE_TEST_SUITE_P(Hosts, VersionGate,
                         ::testing::Values(std::make_pair(0.0, false), std::make_pair(5.4, true),
                                           std::make_pair(5.5, true), std::make_pair(5.8, true),
                                           std::make_pair(5.9, true)));

TEST(Registration, PlainFieldsWrittenByTheProgramAreWhatTheBundleReads)
{
    // Crystallize limits its Size and Gain its Bias, and write the limited value back into the
    // very field the program wrote.
    const QImage source = gradient(16, 16);
    {
        PluginObject crystallize = PluginObject::create("CrystallizeEffect");
        // Size 0.5 is below the accepted range; after apply the field itself reads 1.0, and 1000
        // reads 300, so the limits are 1 and 300.
        crystallize.setSingle("Size", 0.5f);
        // Applied without a mask; a null result would mean the bundle refused the settings instead
        // of limiting them.
        ASSERT_FALSE(EffectBindings::apply(crystallize, std::make_shared<QImage>(source), nullptr) == nullptr);
        EXPECT_EQ(field<float>(crystallize.handle(), "Size"), 1.0f);
        crystallize.setSingle("Size", 1000.0f);
        EffectBindings::apply(crystallize, std::make_shared<QImage>(source), nullptr);
        EXPECT_EQ(field<float>(crystallize.handle(), "Size"), 300.0f);
    }
    PluginObject gain = PluginObject::create("GainEffect");
    // GainEffect's fields are set after its Constructor() binding runs.
    ASSERT_TRUE(EffectBindings::constructor(gain));
    gain.setSingle("Bias", 2.0f);
    gain.setSingle("Gain", -1.0f);
    ASSERT_NE(EffectBindings::apply(gain, std::make_shared<QImage>(source)), nullptr);
    // Bias 2 is brought down to 1 and Gain -1 up to 0, again written into the field the program
    // wrote.
    EXPECT_EQ(field<float>(gain.handle(), "Bias"), 1.0f);
    EXPECT_EQ(field<float>(gain.handle(), "Gain"), 0.0f);
}

TEST(Registration, ObjectsCountTheirReferencesAndReleaseTheirMask)
{
    Ref mask = picture(filled(4, 4, qRgb(0, 0, 0)));
    void* effect = host().newObject(QStringLiteral("EqualizeEffect"));
    ASSERT_NE(effect, nullptr);
    PluginObject wrapper = PluginObject::create("EqualizeEffect"); // a second, independent object
    // A new wrapper holds one reference; copying it adds one, and leaving the copy's scope drops
    // it again.
    EXPECT_EQ(PluginHost::referenceCount(wrapper.handle()), 1);
    {
        PluginObject copy = wrapper;
        EXPECT_EQ(PluginHost::referenceCount(wrapper.handle()), 2);
    }
    EXPECT_EQ(PluginHost::referenceCount(wrapper.handle()), 1);

    // The standard setter holds one reference; the destructor drops it.
    const PluginHost::Class* owner = nullptr;
    const PluginHost::Property* p = PluginHost::findProperty(PluginHost::classOf(effect), "Mask", &owner);
    ASSERT_NE(p, nullptr);
    // The picture's own reference plus this lock give two after setField writes the raw pointer,
    // since setField bypasses any setter. Unlocking the effect then runs its destructor, which
    // releases the mask back to one.
    PluginHost::lockObject(mask.get());
    setField<void*>(effect, "Mask", mask.get());
    EXPECT_EQ(PluginHost::referenceCount(mask.get()), 2);
    PluginHost::unlockObject(effect);
    EXPECT_EQ(PluginHost::referenceCount(mask.get()), 1);

    // The program's setter takes and drops the references itself.
    wrapper.setPicture("Mask", std::make_shared<QImage>(filled(4, 4, qRgb(0, 0, 0))));
    void* held = field<void*>(wrapper.handle(), "Mask");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(PluginHost::referenceCount(held), 1);
    EXPECT_EQ(std::string(wrapper.className()), "EqualizeEffect");
    // Creating an unknown class or the base MPImageFilter yields a nil object rather than a crash.
    EXPECT_TRUE(PluginObject::create("NoSuchEffect").isNil());
    EXPECT_TRUE(PluginObject::create("MPImageFilter").isNil());
}
