// Every effect of the three bundles on a 24-megapixel picture, through the loaded bundles as the
// program calls them, at 1 thread and at all threads: megapixels per second, and a checksum of
// the result that must be the same for both thread counts. A plain copy of the picture is the
// memory-bandwidth floor. bench/effects-peers.sh compares these figures with ImageMagick.
#include "pluginhost/EffectBindings.h"
#include "pluginhost/ImageFilterRunner.h"
#include "pluginhost/PluginHost.h"

#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Detail everywhere and every channel value used, so no table or branch is trivial.
std::shared_ptr<QImage> photo()
{
    static std::shared_ptr<QImage> picture = [] {
        auto image = std::make_shared<QImage>(kWidth, kHeight, QImage::Format_RGB32);
        // The seed is fixed, so every run and both thread counts see the same pixels, and their
        // checksums can be compared.
        std::uint32_t state = 12345;
        for (int y = 0; y < kHeight; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image->scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                // This linear congruential step wraps modulo 2^32 through unsigned overflow, which
                // is well defined for std::uint32_t.
                state = state * 1664525u + 1013904223u;
                // Red is x/24 plus the top 4 state bits (0..15), green is y/16 plus the top 6 bits
                // (0..63), and blue comes from x^y. For example, x=48 and state>>28=3 give red
                // (2+3)&255=5.
                line[x] = qRgb((x / 24 + (state >> 28)) & 255, (y / 16 + (state >> 26)) & 255, ((x ^ y) / 8) & 255);
            }
        }
        return image;
    }();
    return picture;
}

// An FNV-1a style hash over the pixel bytes of each row: each byte is xored in, then the sum is
// multiplied by the prime.
std::uint64_t checksum(const QImage& image)
{
    std::uint64_t sum = 1469598103934665603ull;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* line = image.constScanLine(y);
        // Only width*depth/8 bytes are hashed per row, so any row padding is left out: 6000*32/8 =
        // 24000 bytes here.
        for (int i = 0; i < image.width() * image.depth() / 8; ++i)
            sum = (sum ^ line[i]) * 1099511628211ull;
    }
    return sum;
}

// The destructor hands the object back to the host when the scope ends. This includes the early
// return and the break in BM_Effect.
struct Ref {
    void* object;
    explicit Ref(void* o) : object(o) {}
    ~Ref() { PluginHost::unlockObject(object); }
};

using Effect = std::function<void*(void* effect, void* source)>;

// Looks up a bundle routine by its full declaration text. If the lookup fails it returns R():
// nullptr for void*, or nothing for void. The routine is called through a pointer whose parameter
// types are deduced from the arguments.
template <class R, class... A>
R call(const char* declaration, A... args)
{
    void* routine = PluginHost::instance().member(QString::fromLatin1(declaration));
    if (!routine)
        return R();
    // Since A... comes from the arguments as written, the callers spell out std::int32_t,
    // std::uint32_t and float literals to match the declared parameters.
    return reinterpret_cast<R (*)(A...)>(routine)(args...);
}

// A named void* rather than a nullptr literal, so the deduced parameter type is void* and not
// std::nullptr_t.
void* none = nullptr;

// With a null className, no object is made and run gets a null effect. An empty setUp means no
// constructor call.
struct Row {
    const char* name;
    const char* className; // nullptr for a global function
    Effect run;
    std::function<void(void*)> setUp;
};

const std::vector<Row>& rows()
{
    // An inverting lookup table: t[0]=255, t[200]=55.
    static const std::vector<std::uint8_t> invert = [] {
        std::vector<std::uint8_t> t(256);
        for (int i = 0; i < 256; ++i)
            t[i] = std::uint8_t(255 - i);
        return t;
    }();
    // Static, so the data and its wrapper outlive every call that receives the table's address.
    static const CorvanoByteArray table{invert.data(), 256};
    static const std::vector<Row> list{
        {"map",
         "MapEffect",
         [](void* e, void* s) {
             // The same table is given for all three channels, and there is no mask.
             return call<void*>("MapEffect.Apply(source as Picture,red() as UInt8,green() as UInt8,blue() as "
                                "UInt8,mask as Picture) as Picture",
                                e, s, &table, &table, &table, none);
         },
         {}},
        {"gain", "GainEffect",
         [](void* e, void* s) { return call<void*>("GainEffect.Apply(source as Picture) as Picture", e, s); },
         [](void* e) { call<void>("GainEffect.Constructor(gain as Single,bias as Single)", e, 0.3f, 0.6f); }},
        {"exposure", "ExposureEffect",
         [](void* e, void* s) { return call<void*>("ExposureEffect.Apply(source as Picture) as Picture", e, s); },
         [](void* e) { call<void>("ExposureEffect.Constructor(exposure as Single)", e, 2.0f); }},
        {"contrast-stretch",
         "ContrastStretchEffect",
         [](void* e, void* s) {
             return call<void*>("ContrastStretchEffect.Apply(source as Picture) as Picture", e, s);
         },
         {}},
        {"equalize",
         "EqualizeEffect",
         [](void* e, void* s) { return call<void*>("EqualizeEffect.Apply(source as Picture) as Picture", e, s); },
         {}},
        {"replace-color",
         "ReplaceColorEffect",
         [](void* e, void* s) {
             return call<void*>("ReplaceColorEffect.Apply(source as Picture,sourceColor as Color,fillColor as "
                                "Color,tolerance as Integer,outerFill as Boolean,shading as Boolean,mask as "
                                "Picture) as Picture",
                                e, s, std::uint32_t(0x808080), std::uint32_t(0x2060A0), std::int32_t(100), false, true,
                                none);
         },
         {}},
        {"water-drops",
         nullptr,
         [](void*, void* s) {
             // A global function, so the first lambda parameter is ignored.
             return call<void*>("WaterDrops(src as Picture,largestDropSize as Integer, density as Integer,mask as "
                                "Picture,progress as IProgressHandler) as Picture",
                                s, std::int32_t(100), std::int32_t(1000), none, none);
         },
         {}},
        {"diffuse",
         nullptr,
         [](void*, void* s) {
             return call<void*>("Diffuse(src as Picture,radius as Integer,blur as Boolean,mask as Picture,progress "
                                "as IProgressHandler) as Picture",
                                s, std::int32_t(5), true, none, none);
         },
         {}},
        {"polar",
         "PolarCoordinatesEffect",
         [](void* e, void* s) {
             return call<void*>("PolarCoordinatesEffect.Apply(src as Picture,rectangularToPolar as Boolean,flipMapping "
                                "as Boolean,backColor as Color) as Picture",
                                e, s, true, true, std::uint32_t(0xFFFFFF));
         },
         {}},
        {"depolar",
         "PolarCoordinatesEffect",
         [](void* e, void* s) {
             // Differs from "polar" only in rectangularToPolar=false.
             return call<void*>("PolarCoordinatesEffect.Apply(src as Picture,rectangularToPolar as Boolean,flipMapping "
                                "as Boolean,backColor as Color) as Picture",
                                e, s, false, true, std::uint32_t(0xFFFFFF));
         },
         {}},
        {"interlace",
         "InterlaceEffect",
         [](void* e, void* s) {
             return call<void*>("InterlaceEffect.Apply(source as Picture,horizontal as Integer,vertical as "
                                "Integer,backColor as Color,mask as Picture) as Picture",
                                e, s, std::int32_t(1), std::int32_t(1), std::uint32_t(0), none);
         },
         {}},
        {"crystallize",
         "CrystallizeEffect",
         [](void* e, void* s) {
             return call<void*>("CrystallizeEffect.Apply(source as Picture,mask as Picture) as Picture", e, s, none);
         },
         {}},
        {"clouds",
         "TextureRenderer",
         [](void* e, void* s) {
             // The four TextureRenderer rows share a class, but BM_Effect makes a separate object
             // for each run.
             return call<void*>("TextureRenderer.RenderClouds(source as Picture,mask as Picture) as Picture", e, s,
                                none);
         },
         {}},
        {"wood",
         "TextureRenderer",
         [](void* e, void* s) {
             return call<void*>("TextureRenderer.RenderWood(source as Picture,mask as Picture) as Picture", e, s, none);
         },
         {}},
        {"marble",
         "TextureRenderer",
         [](void* e, void* s) {
             return call<void*>("TextureRenderer.RenderMarble(source as Picture,mask as Picture) as Picture", e, s,
                                none);
         },
         {}},
        {"textile",
         "TextureRenderer",
         [](void* e, void* s) {
             return call<void*>("TextureRenderer.RenderTextile(source as Picture,mask as Picture) as Picture", e, s,
                                none);
         },
         {}},
        {"labyrinth",
         "TextureRenderer",
         [](void* e, void* s) {
             return call<void*>("TextureRenderer.RenderLabyrinth(source as Picture,mask as Picture) as Picture", e, s,
                                none);
         },
         {}},
    };
    return list;
}

// Static, so a row's checksum from its 1-thread run is still there when its all-threads run checks
// against it.
std::map<std::string, std::uint64_t>& checksums()
{
    static std::map<std::string, std::uint64_t> sums;
    return sums;
}

void BM_Effect(benchmark::State& state, const Row* row)
{
    // range(0) is the Arg registered in main: 1, or every hardware thread.
    const int threads = int(state.range(0));
    ImageFilterRunner::setThreadLimit(threads);
    // Holds the host's clock at one value for this run. It is cleared with nullopt at the end.
    PluginHost::setSecondsNow(1000000);
    Ref source(PluginHost::newPicture(photo()));
    Ref effect(row->className ? PluginHost::instance().newObject(QString::fromLatin1(row->className)) : nullptr);
    // A class the loaded bundles do not provide skips the row instead of passing a null object to
    // its routines.
    if (row->className && !effect.object) {
        state.SkipWithError("class not registered");
        return;
    }
    // For example, gain runs its constructor with gain 0.3 and bias 0.6 before any timing.
    if (row->setUp)
        row->setUp(effect.object);
    std::uint64_t sum = 0;
    for (auto _ : state) {
        // Each iteration's result is released when this Ref leaves scope at the end of the
        // iteration.
        Ref result(row->run(effect.object, source.object));
        if (!result.object) {
            state.SkipWithError("no result");
            break;
        }
        // Hashing is kept out of the timing. Only the last iteration's sum survives the loop.
        state.PauseTiming();
        sum = checksum(*PluginHost::pictureOf(result.object));
        state.ResumeTiming();
    }
    // kIsRate divides by elapsed time: 10 iterations of 24 megapixels in 2 s give 120 Mpx/s.
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kWidth) * kHeight * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["threads"] = threads;
    // Only the low 24 bits are shown, which a double holds exactly.
    state.counters["checksum_low"] = double(sum & 0xFFFFFF);
    // The first thread count run is the reference; every other must give the same pixels.
    auto [it, inserted] = checksums().emplace(row->name, sum);
    // The first run of a row inserts its sum. Any later run of the same name must match it.
    if (!inserted && it->second != sum)
        state.SkipWithError("checksum differs between thread counts");
    // Puts back the thread limit and the clock after the run.
    ImageFilterRunner::setThreadLimit(0);
    PluginHost::setSecondsNow(std::nullopt);
}

void BM_PlainCopy(benchmark::State& state)
{
    const std::shared_ptr<QImage> picture = photo();
    for (auto _ : state) {
        QImage copy(picture->size(), picture->format());
        // sizeInBytes covers the whole buffer, padding included, in one memcpy.
        std::memcpy(copy.bits(), picture->constBits(), size_t(picture->sizeInBytes()));
        benchmark::DoNotOptimize(copy.constBits());
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kWidth) * kHeight * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList problems = EffectBindings::loadBundles();
    for (const QString& problem : problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    // hardware_concurrency may report 0. std::max makes that 1, in which case both Args are 1.
    const int all = int(std::max(1u, std::thread::hardware_concurrency()));
    benchmark::RegisterBenchmark("copy", BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
    // Each benchmark keeps a pointer to its Row. This stays valid because rows() returns a static
    // vector.
    for (const Row& row : rows())
        benchmark::RegisterBenchmark(row.name, BM_Effect, &row)
            ->Arg(1)
            ->Arg(all)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.5);
    // Initialize parses the benchmark flags, such as a filter, for the benchmarks registered
    // above.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
