#pragma once
// Runs the palette's whole-picture computations on a worker, one at a time. A new
// request stops the one being computed (at its next band of rows, for our own
// effects) and waits its turn; requests that arrive meanwhile are coalesced, so
// only the latest ever starts. Results come back on the main thread.
#include "filters/FilterStep.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <memory>
#include <optional>

class FilterRunner : public QObject {
    Q_OBJECT
public:
    explicit FilterRunner(QObject* parent = nullptr);
    ~FilterRunner() override;

    // Computes step on base, superseding every earlier request.
    void start(const PicturePtr& base, const FilterStep& step);
    // Drops every request; nothing will be delivered for them.
    void cancel();
    // A request whose result is still to come.
    bool busy() const { return (m_running && m_runningGeneration == m_generation) || m_pending.has_value(); }
    // Waits for the latest request and returns its result (nil for an effect that
    // gave none) instead of delivering it; nullopt when nothing was requested.
    std::optional<PicturePtr> finish();

signals:
    // The latest request's result, nil when the effect gave none.
    void ready(PicturePtr result);

private:
    struct Job {
        quint64 generation = 0;
        PicturePtr base;
        FilterStep step;
    };
    void launch(Job job);
    void jobDone(quint64 generation);
    // Waits for the job on the worker; then starts the pending one, if any (true).
    bool settle();

    QThreadPool m_pool;
    QFuture<PicturePtr> m_future;
    std::shared_ptr<EffectSupport::Cancel> m_cancel;
    std::optional<Job> m_pending;
    quint64 m_generation = 0;        // of the latest request
    quint64 m_runningGeneration = 0; // of the job on the worker
    bool m_running = false;
};
