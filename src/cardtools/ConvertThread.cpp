#include "cardtools/ConvertThread.h"

ConvertThread::ConvertThread(const PhotoConverter::Settings& settings, QObject* parent)
    : CardToolThread(parent),
      m_settings(settings)
{
}

ConvertThread::~ConvertThread()
{
    // The work reads this object's members: it ends before they go.
    stopAndWait();
}

void ConvertThread::work(WorkControl& control)
{
    // What the window hears when something unforeseen ends the run early.
    m_report = PhotoConverter::Report();
    m_report.outcome = PhotoConverter::Outcome::Failed;
    m_report.message = QStringLiteral("The conversion ended unexpectedly.");
    m_report.explanation = QStringLiteral("The pictures written so far are complete.");
    m_report = PhotoConverter::run(m_settings, control, *this);
}
