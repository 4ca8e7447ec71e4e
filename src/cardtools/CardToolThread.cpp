#include "cardtools/CardToolThread.h"

#include <QPointer>
#include <utility>
#include <vector>

namespace {
// Works let go by their windows and not yet ended.
std::vector<QPointer<CardToolThread>> leftovers;
} // namespace

CardToolThread::CardToolThread(QObject* parent) : QThread(parent)
{
}

CardToolThread::~CardToolThread()
{
    stopAndWait();
}

void CardToolThread::stopAndWait()
{
    m_control.stop();
    wait();
}

void CardToolThread::run()
{
    try {
        work(m_control);
    } catch (...) {
        // Whatever ended the work early, the window still hears of its end.
    }
    emit completed();
}

void CardToolThread::finishInBackground(std::unique_ptr<CardToolThread> thread)
{
    if (!thread)
        return;
    thread->disconnect();
    thread->stop();
    CardToolThread* left = thread.release();
    std::erase_if(leftovers, [](const QPointer<CardToolThread>& p) { return p.isNull(); });
    leftovers.emplace_back(left);
    connect(left, &QThread::finished, left, &QObject::deleteLater);
    if (left->isFinished())
        left->deleteLater();
}

void CardToolThread::endAll()
{
    for (const QPointer<CardToolThread>& left : std::exchange(leftovers, {})) {
        if (left)
            delete left.data(); // its destructor waits for the end of the work
    }
}
