// The start-up with a bundle that loads but lacks what the program binds of it: test_app runs
// its child test once for each faulty bundle, each in a process of its own.
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

class FaultyBundles : public ::testing::TestWithParam<const char*> {};

TEST_P(FaultyBundles, AreNamedAtStartUpAndTheirFiltersCannotBeChosen)
{
    const TestSupport::ChildRun run =
        TestSupport::runTestInChild(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("test_app")),
                                    QStringLiteral("AppTest.FaultyBundleChild"),
                                    {{QStringLiteral("CORVANO_APP_TONE_FAULT"), QLatin1String(GetParam())}});
    EXPECT_TRUE(run.passed()) << run.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tone, FaultyBundles,
                         ::testing::Values("none", "unrelated", "duplicate", "superclass", "methodform", "orphans"));

} // namespace
