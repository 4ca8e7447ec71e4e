#include "cardtools/CardToolThread.h"

CardToolThread::CardToolThread(QObject* parent)
    : QThread(parent)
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
