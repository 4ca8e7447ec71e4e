#include "platform/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

WaitCursor::WaitCursor()
    // Only the main thread may set the cursor; work on other threads shows its own progress.
    : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
              && QThread::currentThread() == QCoreApplication::instance()->thread())
{
    if (m_shown)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}
