#include "common/TestSupport.h"

#include "app/App.h"
#include "cardtools/CardToolSink.h"
#include "cardtools/PhotoConverter.h"
#include "cardtools/WorkControl.h"
#include "pluginhost/PluginHost.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

void isolateUserFolders()
{
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toLocal8Bit());
    QDir().mkpath(QDir(home.path()).filePath("data"));
}

std::unique_ptr<QApplication> createApplication(int& argc, char** argv)
{
    // The real application object, without its start-up work (tests call it when they need it).
    return std::make_unique<App>(argc, argv);
}

QString dataPath(const QString& name)
{
    return QStringLiteral(CORVANO_TEST_DATA "/") + name;
}

QImage quadrantImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    const int hw = width / 2, hh = height / 2;
    p.fillRect(0, 0, hw, hh, QColor(255, 0, 0));
    p.fillRect(hw, 0, width - hw, hh, QColor(0, 255, 0));
    p.fillRect(0, hh, hw, height - hh, QColor(0, 0, 255));
    p.fillRect(hw, hh, width - hw, height - hh, QColor(255, 255, 0));
    return image;
}

bool placeBundles(const QString& folder, const QString& toneFault)
{
    const QDir build(QCoreApplication::applicationDirPath());
    for (const QString& bundle : PluginHost::bundleNames()) {
        const QString file = bundle + QStringLiteral(".so");
        const QString source = bundle == QLatin1String("ToneEffects") && !toneFault.isEmpty()
            ? build.filePath(QStringLiteral("faulty-bundles/") + toneFault + QStringLiteral(".so"))
            : build.filePath(QStringLiteral("plugins/") + file);
        if (!QFile::copy(source, QDir(folder).filePath(file)))
            return false;
    }
    return true;
}

void writePhotos(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i)
        quadrantImage(64, 48).save(QDir(folder).filePath(QStringLiteral("p%1.jpg").arg(i)));
}

QString convertPhotos(const QString& photos, const QString& target)
{
    PhotoConverter::Settings settings;
    settings.root = photos;
    settings.target = target;
    settings.picWidth = 32;
    settings.picHeight = 24;
    settings.threads = 2;
    WorkControl control;
    SilentSink sink;
    const PhotoConverter::Report report = PhotoConverter::run(settings, control, sink);
    return report.outcome == PhotoConverter::Outcome::Complete ? QString() : report.explanation;
}

bool ChildRun::passed() const
{
    return status == QProcess::NormalExit && exitCode == 0 && output.contains(QLatin1String("[  PASSED  ] 1 test"));
}

ChildRun runTestInChild(const QString& program, const QString& test,
                        const std::vector<std::pair<QString, QString>>& environment,
                        const std::function<void()>& childSetup)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (childSetup)
        child.setChildProcessModifier(childSetup);
    child.start(program, {QStringLiteral("--gtest_filter=") + test});
    ChildRun run;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        run.output = QStringLiteral("<the child did not finish in time>\n");
    }
    run.status = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output += QString::fromLocal8Bit(child.readAll());
    return run;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    m_active = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    rlimit limited = m_old;
    limited.rlim_cur = bytes;
    m_active = m_active && setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_active)
        setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldHandler);
}

namespace {
bool setImmutable(const QString& folder, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
} // namespace

LockedFolder::LockedFolder(const QString& folder) : m_folder(folder)
{
    QDir().mkpath(folder);
    const QString probe = QDir(folder).filePath(".probe");
    QFile file(probe);
    if (file.open(QIODevice::WriteOnly))
        file.write("probe");
    file.close();
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    if (::geteuid() == 0)
        m_immutable = setImmutable(folder, true);
    m_locked = ::rename(QFile::encodeName(probe).constData(), QFile::encodeName(probe + "2").constData()) != 0;
    if (!m_locked)
        ::rename(QFile::encodeName(probe + "2").constData(), QFile::encodeName(probe).constData());
}

LockedFolder::~LockedFolder()
{
    if (m_immutable)
        setImmutable(m_folder, false);
    ::chmod(QFile::encodeName(m_folder).constData(), 0755);
}

} // namespace TestSupport
