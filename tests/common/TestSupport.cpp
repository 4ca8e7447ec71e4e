#include "common/TestSupport.h"

#include "app/App.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <csignal>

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

} // namespace TestSupport
