// Refusing hostile picture data: a 44-byte PNG whose text chunk claims 2 GB must
// be turned away at once (target: well under 100 ms), not after the decoder has
// reserved what the chunk claims. A small good PNG is timed beside it.
#include "platform/PictureOpener.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

QByteArray hostilePng()
{
    QByteArray data("\x89PNG\r\n\x1a\n", 8);
    // IHDR of a 1 x 1 RGB picture, with its CRC.
    data += QByteArray::fromHex("0000000d49484452000000010000000108020000009077"
                                "53de");
    data += QByteArray::fromHex("7ffffff0") + QByteArray("tEXt") + QByteArray("a\0b", 3);
    return data;
}

QByteArray goodPng()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

void BM_RefuseChunkClaimingTwoGigabytes(benchmark::State& state)
{
    const QByteArray data = hostilePng();
    for (auto _ : state) {
        if (PictureOpener::fromData(data))
            state.SkipWithError("the hostile PNG was accepted");
    }
}
BENCHMARK(BM_RefuseChunkClaimingTwoGigabytes)->Unit(benchmark::kMillisecond);

void BM_OpenSmallPng(benchmark::State& state)
{
    const QByteArray data = goodPng();
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureOpener::fromData(data));
}
BENCHMARK(BM_OpenSmallPng)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
