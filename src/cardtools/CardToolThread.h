#pragma once
// The worker thread of a card tool. Its work tells progress through the sink,
// which becomes queued signals to the window; the window is never touched from
// here. completed() is the last signal of every run, however it ended.
#include "cardtools/CardToolSink.h"
#include "cardtools/WorkControl.h"

#include <QThread>
#include <memory>

class CardToolThread : public QThread, public CardToolSink {
    Q_OBJECT
public:
    explicit CardToolThread(QObject* parent = nullptr);
    // Stops and waits: a thread object never goes while its work runs.
    ~CardToolThread() override;

    // Asks the work to end at its next step; returns at once.
    void stop() { m_control.stop(); }
    // Holds the work at its next step until awake() or stop().
    void pause() { m_control.pause(); }
    void awake() { m_control.awake(); }
    // Stops, then waits for the end of the work.
    void stopAndWait();
    // Stops and lets the work end on its own, so nobody waits for the picture or file
    // in hand: the thread tells no one any more and goes once its work has ended.
    // Main thread only.
    static void finishInBackground(std::unique_ptr<CardToolThread> thread);
    // Waits for every work let go so, before the program ends. Main thread only.
    static void endAll();

    void setProgressLabel(const QString& text) override { emit progressLabel(text); }
    void barberPoleProgress(bool on) override { emit barberPole(on); }
    void setNumberField(int n) override { emit numberField(n); }
    void setProgressbarMaximum(int n) override { emit progressMaximum(n); }
    void setProgressbarValue(int n) override { emit progressValue(n); }

signals:
    void progressLabel(const QString& text);
    void barberPole(bool on);
    void numberField(int n);
    void progressMaximum(int n);
    void progressValue(int n);
    void completed();

protected:
    // The tool's work, run on the thread.
    virtual void work(WorkControl& control) = 0;

private:
    void run() override;
    WorkControl m_control;
};
