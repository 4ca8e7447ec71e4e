#include "cardtools/DeleteDotFilesWindow.h"

#include "cardtools/DeleteThread.h"
#include "platform/DialogPresenter.h"
#include "platform/NumberText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
const QString kStop = QStringLiteral("Stop");
const QString kClose = QStringLiteral("Close");

QString count(int n, const char* one, const char* many)
{
    return Str(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}
} // namespace

DeleteDotFilesWindow::DeleteDotFilesWindow(const QString& folder, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Delete Dot Files"));
    setFixedSize(355, 80);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    m_button = new QPushButton(kStop, this);
    m_button->setGeometry(255, 40, 80, 20);
    m_button->setAutoDefault(false);
    m_progress = new QProgressBar(this);
    m_progress->setGeometry(20, 41, 223, 20);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_label = new QLabel(QStringLiteral("Scanning for files..."), this);
    m_label->setGeometry(20, 15, 223, 20);
    connect(m_button, &QPushButton::clicked, this, &DeleteDotFilesWindow::deleteButtonAction);

    barberPoleProgress(true);
    m_dt = std::make_unique<DeleteThread>(folder);
    DeleteThread* dt = m_dt.get();
    // Queued: the worker's reports reach the controls on this thread, in the order made.
    connect(
        dt, &CardToolThread::progressLabel, this, [this](const QString& text) { m_label->setText(text); },
        Qt::QueuedConnection);
    connect(dt, &CardToolThread::progressMaximum, this, &DeleteDotFilesWindow::setMaxFiles, Qt::QueuedConnection);
    connect(dt, &CardToolThread::progressValue, this, &DeleteDotFilesWindow::setProgressbarValue, Qt::QueuedConnection);
    connect(dt, &CardToolThread::completed, this, &DeleteDotFilesWindow::threadCompleted, Qt::QueuedConnection);
    dt->start(QThread::LowPriority);
}

DeleteDotFilesWindow::~DeleteDotFilesWindow() = default; // the worker's destructor stops and waits

void DeleteDotFilesWindow::barberPoleProgress(bool on)
{
    m_progress->setRange(0, on ? 0 : 100);
    m_progress->setValue(0);
}

void DeleteDotFilesWindow::setMaxFiles(int n)
{
    // Nothing found gives -1; the bar keeps its range from 0.
    m_progress->setRange(0, std::max(n, 0));
}

void DeleteDotFilesWindow::setProgressbarValue(int n)
{
    m_progress->setValue(n);
}

void DeleteDotFilesWindow::deleteButtonAction()
{
    if (m_button->text() == kStop) {
        m_button->setText(kClose);
        m_aborted = true;
        if (m_dt)
            m_dt->stop();
        return;
    }
    close();
}

void DeleteDotFilesWindow::threadCompleted()
{
    if (!m_dt)
        return;
    m_dt->wait(); // its run has reported its end: only the return is left
    const DotFileCleaner::Report report = m_dt->report();
    if (m_aborted) {
        m_label->setText(QStringLiteral("Delete aborted"));
        barberPoleProgress(false);
        setProgressbarValue(0);
    } else {
        QStringList lines;
        if (report.unfinished)
            lines << QStringLiteral("Deletion did not finish");
        if (report.failed > 0)
            lines << count(report.failed, "file could not be deleted", "files could not be deleted");
        if (report.changed > 0)
            lines << count(report.changed, "file changed and was kept", "files changed and were kept");
        if (report.unreadableFolders > 0)
            lines << count(report.unreadableFolders, "folder could not be searched", "folders could not be searched");
        if (lines.isEmpty())
            lines << QStringLiteral("Deletion complete");
        showOutcome(lines);
        // With one companion or none the bar had no range to fill: show it full, not busy.
        if (m_progress->maximum() <= 0) {
            m_progress->setRange(0, 1);
            m_progress->setValue(1);
        }
    }
    m_button->setText(kClose);
    m_dt.reset();
    DialogPresenter::current().beep();
}

void DeleteDotFilesWindow::showOutcome(const QStringList& lines)
{
    m_label->setText(lines.join(QLatin1Char('\n')));
    if (lines.size() < 2)
        return;
    // One outcome a line, each short enough for the label's width: the label grows up
    // into the window's top margin, and the window grows only when that is not enough.
    constexpr int margin = 4;
    const int needed = int(lines.size()) * m_label->fontMetrics().lineSpacing();
    const int grow = std::max(0, margin + needed + margin - m_progress->y());
    if (grow > 0) {
        setFixedSize(width(), height() + grow);
        m_progress->move(m_progress->x(), m_progress->y() + grow);
        m_button->move(m_button->x(), m_button->y() + grow);
    }
    m_label->setGeometry(m_label->x(), m_progress->y() - margin - needed, m_label->width(), needed);
}

void DeleteDotFilesWindow::reject()
{
    if (m_dt) {
        m_aborted = true;
        m_dt->stopAndWait();
        // The worker's last reports are queued for this window: take them before it closes.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    QDialog::reject();
}
