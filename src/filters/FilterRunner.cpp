/*
 * Runs jobs one at a time on a single-thread pool, tagging each request with a generation number.
 * Only a result whose generation is still the latest reaches ready or finish.
 */
#include "filters/FilterRunner.h"

#include <QtConcurrent/QtConcurrentRun>

FilterRunner::FilterRunner(QObject* parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
}

FilterRunner::~FilterRunner()
{
    cancel();
    m_future.waitForFinished();
}

void FilterRunner::start(const PicturePtr& base, const FilterStep& step)
{
    // A start while a job runs replaces any pending job, so only the newest waits.
    Job job{++m_generation, base, step};
    if (m_running) {
        m_cancel->store(true);
        m_pending = std::move(job);
        return;
    }
    launch(std::move(job));
}

void FilterRunner::cancel()
{
    // The new generation makes any result still on its way stale, so jobDone and finish drop it.
    ++m_generation;
    m_pending.reset();
    if (m_running)
        m_cancel->store(true);
}

void FilterRunner::launch(Job job)
{
    m_running = true;
    m_runningGeneration = job.generation;
    // Each job gets its own flag, which the worker keeps through its copy of the pointer.
    m_cancel = std::make_shared<EffectSupport::Cancel>(false);
    m_future = QtConcurrent::run(&m_pool, [this, job = std::move(job), cancel = m_cancel]() {
        PicturePtr result = job.step.whole(job.base, *cancel);
        // Handled on the main thread; dropped there when finish() took it first,
        // and by Qt when the runner is gone.
        QMetaObject::invokeMethod(
            this, [this, generation = job.generation] { jobDone(generation); }, Qt::QueuedConnection);
        return cancel->load() ? PicturePtr() : result;
    });
}

void FilterRunner::jobDone(quint64 generation)
{
    if (!m_running || generation != m_runningGeneration)
        return;
    if (!settle() && generation == m_generation)
        emit ready(m_future.result());
}

bool FilterRunner::settle()
{
    m_future.waitForFinished();
    m_running = false;
    if (!m_pending)
        return false;
    Job next = std::move(*m_pending);
    m_pending.reset();
    launch(std::move(next));
    return true;
}

std::optional<PicturePtr> FilterRunner::finish()
{
    while (m_running) {
        // When settle launched a pending job, the loop goes round and waits for that one too.
        if (!settle() && m_runningGeneration == m_generation)
            return m_future.result();
    }
    return std::nullopt;
}
