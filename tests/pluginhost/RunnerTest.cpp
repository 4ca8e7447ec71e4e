// The base class's runner: how it hands rows to the part routines, what it fills in before,
// and what it does with pictures and part routines it cannot use.
#include "plugins/EffectTestSupport.h"

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>

using namespace EffectTest;

namespace {
// The runner fills the MPParamsHeader fields through the params pointer; keeping header first lets
// recordBlock cast block->params back to Params.
struct Params {
    MPParamsHeader header;
    int marker;
};

// Guards g_blocks, because with no thread limit the part routine can run on several threads at
// once.
std::mutex g_mutex;
std::vector<std::pair<int, int>> g_blocks;

void recordBlock(MPParamBlock* block)
{
    auto* p = static_cast<Params*>(block->params);
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        g_blocks.emplace_back(block->firstRow, block->endRow);
    }
    // Invert the red channel of the block's rows, reading the source, writing the destination.
    const PixelView source = mpSourceView(p->header);
    const PixelView destination = mpDestinationView(p->header);
    for (int y = block->firstRow; y < block->endRow; ++y) {
        for (int x = 0; x < source.width; ++x)
            destination.pixel(x, y)[destination.red] = std::uint8_t(255 - source.pixel(x, y)[source.red]);
        // Reports each finished row; after a full run rowsDone equals the picture's height, 1003
        // below.
        mpRowDone(p->header);
    }
}

void throwingPart(MPParamBlock*)
{
    throw std::runtime_error("a part that fails");
}

MPImageFilterData baseData()
{
    MPImageFilterData base{};
    base.runNew = &ImageFilterRunner::runNew;
    base.runInPlace = &ImageFilterRunner::runInPlace;
    return base;
}
} // namespace

TEST(Runner, EveryRowGoesToOnePartCallAndChunksStartAtMultiplesOf4)
{
    // Runs once limited to one thread and once with a limit of 0, and expects the same coverage
    // both times.
    for (const int threads : {1, 0}) {
        Threads limit(threads);
        g_blocks.clear();
        MPImageFilterData base = baseData();
        Params params{};
        const QImage source = gradient(700, 1003, QImage::Format_RGB888);
        Ref in = picture(source);
        Ref result(base.runNew(&base, &params, &recordBlock, nullptr, in.get(), nullptr, 2));
        ASSERT_TRUE(result);
        EXPECT_EQ(params.header.width, 700);
        EXPECT_EQ(params.header.height, 1003);
        EXPECT_EQ(params.header.rowsDone, 1003);
        // RGB888 stores 3 bytes per pixel, so a 700-pixel row uses 2100 bytes and sourceRowPad is
        // what remains of sourceRowBytes.
        EXPECT_EQ(params.header.pixelStep, 3);
        EXPECT_EQ(params.header.sourceRowPad, params.header.sourceRowBytes - 2100);
        std::set<int> rows;
        for (const auto& [first, end] : g_blocks) {
            // Every chunk must start on a row divisible by 4, and the set rejects a row handed out
            // twice; 1003 distinct rows means none was skipped.
            EXPECT_EQ(first % 4, 0);
            for (int y = first; y < end; ++y)
                EXPECT_TRUE(rows.insert(y).second) << y;
        }
        EXPECT_EQ(int(rows.size()), 1003);
        // The destination began as the source: the bytes the part left alone are the source's.
        const QImage image = imageOf(result);
        ASSERT_EQ(image.format(), QImage::Format_RGB888);
        for (const QPoint p : {QPoint(0, 0), QPoint(699, 1002), QPoint(350, 500)}) {
            const QRgb s = source.pixel(p);
            EXPECT_EQ(image.pixel(p), qRgb(255 - qRed(s), qGreen(s), qBlue(s)));
        }
        EXPECT_EQ(base.errorCode, 0);
    }
}

TEST(Runner, RefusesWhatItCannotRunAndSurvivesAFailingPart)
{
    MPImageFilterData base = baseData();
    Params params{};
    Ref grey = picture(gradient(8, 8, QImage::Format_Grayscale8));
    // A Grayscale8 source is refused with no result and errorCode 2.
    EXPECT_EQ(base.runNew(&base, &params, &recordBlock, nullptr, grey.get(), nullptr, 2), nullptr);
    EXPECT_EQ(base.errorCode, 2);
    Ref in = picture(gradient(8, 8));
    Ref small = picture(gradient(8, 7));
    // A mask of 8×7 for an 8×8 source is refused with errorCode 4; the code is reset to 0 before
    // each following run.
    EXPECT_EQ(base.runNew(&base, &params, &recordBlock, &recordBlock, in.get(), small.get(), 2), nullptr);
    EXPECT_EQ(base.errorCode, 4);
    base.errorCode = 0;
    // An exception thrown by a part is caught by the runner, which returns null and sets errorCode
    // 4.
    EXPECT_EQ(base.runNew(&base, &params, &throwingPart, nullptr, in.get(), nullptr, 2), nullptr);
    EXPECT_EQ(base.errorCode, 4);
    base.errorCode = 0;
    EXPECT_EQ(base.runInPlace(&base, &params, &throwingPart, nullptr, in.get(), nullptr, 2), nullptr);
    EXPECT_EQ(base.errorCode, 4);
    // In place the source is the destination, and the result.
    base.errorCode = 0;
    EXPECT_EQ(base.runInPlace(&base, &params, &recordBlock, nullptr, in.get(), nullptr, 2), in.get());
    // The gradient's red at (3, 0) is 3, so the in-place inversion leaves 252 in the source
    // picture itself.
    EXPECT_EQ(qRed(imageOf(in).pixel(3, 0)), 255 - 3);
}
