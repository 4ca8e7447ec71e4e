// The filters palette in a program whose effect bundles are missing: test_filters runs its
// child test in a process that loads them from an empty folder before anything else.
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FiltersWithoutBundles, AnEffectThatGivesNothingLeavesThePictureAlone)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const TestSupport::ChildRun run = TestSupport::runTestInChild(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("test_filters")),
        QStringLiteral("FiltersPaletteTest.WithoutBundlesChild"),
        {{QStringLiteral("CORVANO_FILTERS_NO_BUNDLES"), empty.path()}});
    EXPECT_TRUE(run.passed()) << run.output.toStdString();
}

} // namespace
