#include "cardtools/DeleteThread.h"

DeleteThread::DeleteThread(const QString& root, QObject* parent) : CardToolThread(parent), m_root(root)
{
}

DeleteThread::~DeleteThread()
{
    // The work reads this object's members: it ends before they go.
    stopAndWait();
}

void DeleteThread::work(WorkControl& control)
{
    // What the window hears when something unforeseen ends the run early.
    m_report = DotFileCleaner::Report();
    m_report.unfinished = true;
    m_report = DotFileCleaner::run(m_root, control, *this);
}
