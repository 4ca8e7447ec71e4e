// Every reader of a user's file (a layout, a picture whole or reduced, an effect bundle) takes
// regular files only and never waits on what is not one: a pipe with no writer would keep a
// blocking open waiting forever, so each call runs on a thread of its own under a watchdog that
// fails the test and then releases the pipe, rather than letting a regression hang the run.
#include "model/LayoutFile.h"
#include "platform/PictureOpener.h"
#include "platform/SharedObjectCheck.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct Reading {
    bool read = false;
    QString error;
};

struct Reader {
    const char* name;
    std::function<Reading(const QString&)> read;
    QString notRegular; // what each says of a pipe, a device or a folder
    QString missing;
};

const Reader kReaders[] = {
    {"PictureOpener::open",
     [](const QString& path) {
         Reading r;
         r.read = PictureOpener::open(path, &r.error) != nullptr;
         return r;
     },
     QStringLiteral("Not a regular file."), QStringLiteral("Not a regular file.")},
    {"PictureOpener::openScaled",
     [](const QString& path) {
         Reading r;
         r.read = PictureOpener::openScaled(path, {}, nullptr, &r.error) != nullptr;
         return r;
     },
     QStringLiteral("Not a regular file."), QStringLiteral("Not a regular file.")},
    {"LayoutFile::readLayoutText",
     [](const QString& path) {
         Reading r;
         QString text;
         r.read = LayoutFile::readLayoutText(path, text, &r.error);
         return r;
     },
     QStringLiteral("It is not a regular file."), QStringLiteral("The file does not exist.")},
    {"SharedObjectCheck::fileProblem",
     [](const QString& path) {
         // Read when the check came to the contents (a picture is no shared library).
         Reading r;
         r.error = SharedObjectCheck::fileProblem(path);
         if (r.error == QLatin1String("it is a folder, not a file"))
             r.error = QStringLiteral("it is not a regular file");
         r.read = r.error != QLatin1String("it is not a regular file")
             && r.error != QLatin1String("the file does not exist")
             && !r.error.startsWith(QLatin1String("the file cannot"));
         return r;
     },
     QStringLiteral("it is not a regular file"), QStringLiteral("the file does not exist")},
};

// Lets a writer come and go on each pipe among paths, which ends a reader's wait on it.
void releasePipes(const QStringList& paths)
{
    for (const QString& path : paths) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
            continue;
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
}

// Runs read on a thread of its own; false when it has not returned within a generous time,
// after which the pipes are released so that the thread ends.
bool returnsPromptly(const std::function<void()>& read, const QStringList& pipes)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
        read();
        done.set_value();
    });
    const bool prompt = finished.wait_for(10s) == std::future_status::ready;
    while (finished.wait_for(100ms) != std::future_status::ready)
        releasePipes(pipes);
    worker.join();
    return prompt;
}

class RegularFileReaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        regular = folder.filePath(QStringLiteral("photo.png"));
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(regular, "PNG"));
        pipe = folder.filePath(QStringLiteral("pipe.png"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        subfolder = folder.filePath(QStringLiteral("folder.png"));
        ASSERT_TRUE(QDir().mkdir(subfolder));
    }

    QTemporaryDir folder;
    QString regular, pipe, subfolder;
};

TEST_F(RegularFileReaders, EachRefusesWhatIsNoRegularFileAtOnce)
{
    enum class Expect { Read, NotRegular, Missing };
    const struct {
        const char* label;
        QString path;
        Expect expect;
    } cases[] = {
        {"a pipe without a writer", pipe, Expect::NotRegular},
        {"a folder", subfolder, Expect::NotRegular},
        {"a device", QStringLiteral("/dev/null"), Expect::NotRegular},
        {"a regular file", regular, Expect::Read},
        {"nothing of that name", folder.filePath(QStringLiteral("gone.png")), Expect::Missing},
    };
    for (const Reader& reader : kReaders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << reader.name << " given " << c.label);
            Reading result;
            ASSERT_TRUE(returnsPromptly([&] { result = reader.read(c.path); }, {pipe}));
            EXPECT_EQ(result.read, c.expect == Expect::Read);
            if (c.expect == Expect::NotRegular) {
                EXPECT_EQ(result.error, reader.notRegular);
            } else if (c.expect == Expect::Missing) {
                EXPECT_EQ(result.error, reader.missing);
            }
        }
    }
}

// The name is swapped for a pipe, and back, while the readers read it: a reader that checks
// the name and then opens it meets the pipe sooner or later between the two.
TEST_F(RegularFileReaders, ANameSwappedForAPipeNeverKeepsAReaderWaiting)
{
    const QByteArray a = QFile::encodeName(regular), b = QFile::encodeName(pipe);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop)
            ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
    });
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        int read = 0, refused = 0;
        bool prompt = true;
        for (int i = 0; prompt && i < 500; ++i) {
            Reading result;
            prompt = returnsPromptly([&] { result = reader.read(regular); }, {regular, pipe});
            ++(result.read ? read : refused);
            if (prompt && !result.read) {
                EXPECT_EQ(result.error, reader.notRegular);
            }
        }
        EXPECT_TRUE(prompt) << "waited on the pipe after " << read << " reads and " << refused << " refusals";
    }
    stop = true;
    swapper.join();
}

} // namespace
