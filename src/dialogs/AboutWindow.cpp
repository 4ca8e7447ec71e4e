#include "dialogs/AboutWindow.h"

#include "core/GUMisc.h"
#include "core/SplashScreen.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

const QString AboutWindow::kInfoText = QStringLiteral("corvano.example.org\nCopyright \u00A9 % The Corvano developers");

namespace {

// The design size, which the splash picture is drawn for.
constexpr int kDesignWidth = 448;
constexpr int kDesignHeight = 300;
constexpr int kAutoCloseMs = 3000;

QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& bounds, const QColor& color, Qt::Alignment align)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(bounds);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(align);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Drawn over the picture; a press on it reaches the window.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

AboutWindow::AboutWindow(bool autoClose, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Corvano"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("SplashScreenCanvas"));
    m_canvas->setGeometry(0, 0, kDesignWidth, kDesignHeight);
    m_canvas->setFocusPolicy(Qt::NoFocus);

    m_versionLabel = makeLabel(m_canvas, QStringLiteral("Version ") + GUMisc::createVersionString(),
                               QRect(288, 102, 146, 20), QColor(0x00, 0x00, 0x99), Qt::AlignHCenter | Qt::AlignVCenter);
    m_versionLabel->setObjectName(QStringLiteral("VersionLabel"));
    // Wider than designed: the notice in Qt's bold sans needs about 300 pixels, and the dark band spans the window.
    m_infoLabel = makeLabel(m_canvas, fillYears(kInfoText, QDate::currentDate().year()), QRect(12, 259, 424, 32),
                            QColor(Qt::white), Qt::AlignLeft | Qt::AlignTop);
    m_infoLabel->setObjectName(QStringLiteral("InfoLabel"));

    m_closeTimer = new QTimer(this);
    m_closeTimer->setObjectName(QStringLiteral("CloseTimer"));
    m_closeTimer->setSingleShot(true);
    // Three seconds, not the 5% earlier a coarse timer may fire.
    m_closeTimer->setTimerType(Qt::PreciseTimer);
    m_closeTimer->setInterval(kAutoCloseMs);
    connect(m_closeTimer, &QTimer::timeout, this, [this] { done(QDialog::Accepted); });

    // The window takes the picture's size; without the picture, the design size.
    const PicturePtr splash = SplashScreen();
    setFixedSize(splash ? splash->size() : QSize(kDesignWidth, kDesignHeight));

    if (autoClose)
        m_closeTimer->start();
}

QString AboutWindow::yearText(int year)
{
    return year < 2010 ? QStringLiteral("2009") : QStringLiteral("2009-") + QString::number(year);
}

QString AboutWindow::fillYears(const QString& text, int year)
{
    QString filled = text;
    const qsizetype at = filled.indexOf(QLatin1Char('%'));
    if (at >= 0)
        filled.replace(at, 1, yearText(year));
    return filled;
}

void AboutWindow::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    if (const PicturePtr splash = SplashScreen())
        painter.drawImage(0, 0, *splash);
    else
        painter.fillRect(rect(), palette().color(QPalette::Window));
}

void AboutWindow::mousePressEvent(QMouseEvent* event)
{
    event->ignore();
    done(QDialog::Accepted);
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    // No key closes the window; a click or the close box does.
    event->accept();
}

void AboutWindow::done(int result)
{
    m_closeTimer->stop();
    QDialog::done(result);
}
