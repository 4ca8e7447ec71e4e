// The program under a file-size limit (a shell's ulimit -f, a session or sandbox limit): each of
// its saves fails with the system's reason and the program goes on. The limit and the signal's
// handling belong to the whole process, so the program's start-up runs in a child of this test,
// with SIGXFSZ at its default as a shell leaves it.
#include "app/App.h"
#include "common/ScriptedDialogPresenter.h"
#include "common/TestSupport.h"
#include "core/PreferenceDocument.h"
#include "model/LayoutFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

const char* const kChildFolder = "CORVANO_FILE_SIZE_CHILD";

TEST(FileSizeLimit, SavesFailWithTheirReasonAndTheProgramLives)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TestSupport::ChildRun run = TestSupport::runTestInChild(
        QCoreApplication::applicationFilePath(), QStringLiteral("FileSizeLimit.ChildStartsAndSaves"),
        {{QString::fromLatin1(kChildFolder), folder.path()}}, [] { ::signal(SIGXFSZ, SIG_DFL); });
    // Killed by SIGXFSZ, the child would end with a crash exit (a shell shows 153).
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.output.toStdString();
    EXPECT_TRUE(run.passed()) << run.output.toStdString();
}

TEST(FileSizeLimit, ChildStartsAndSaves)
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of the test above";
    struct sigaction inherited {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &inherited), 0);
    ASSERT_EQ(inherited.sa_handler, SIG_DFL);

    ScriptedDialogPresenter presenter;
    DialogPresenter::setCurrent(&presenter);
    // As the program's entry does, before anything else.
    App::prepareProcess();
    App* app = App::instance();
    ASSERT_TRUE(app->start({}));
    const QString photos = QDir(folder).filePath(QStringLiteral("photos"));
    const QString card = QDir(folder).filePath(QStringLiteral("card"));
    ASSERT_TRUE(QDir().mkpath(card));
    TestSupport::writePhotos(photos, 3);

    // As ulimit -f 0 sets it, and nothing of the test's own to soften it.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));

    EXPECT_FALSE(app->prefs()->setPreference(QStringLiteral("k"), QStringLiteral("v"), true));
    EXPECT_EQ(app->prefs()->lastError().toStdString(), tooLarge.toStdString());

    QString reason;
    EXPECT_FALSE(LayoutFile::writeLayoutText(QDir(folder).filePath(QStringLiteral("a.lay")),
                                             QStringLiteral("NAa\rPW8.5\rPH11"), &reason));
    EXPECT_EQ(reason.toStdString(), tooLarge.toStdString());

    const QString explanation = TestSupport::convertPhotos(photos, card);
    EXPECT_TRUE(explanation.startsWith(tooLarge + QStringLiteral(". "))) << explanation.toStdString();
    DialogPresenter::setCurrent(nullptr);
}

} // namespace
