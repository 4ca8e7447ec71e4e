#pragma once
// The dot-file cleaner's worker: cleans one folder on its own thread and keeps
// the report for the window.
#include "cardtools/CardToolThread.h"
#include "cardtools/DotFileCleaner.h"

class DeleteThread : public CardToolThread {
    Q_OBJECT
public:
    DeleteThread(const QString& root, QObject* parent = nullptr);
    ~DeleteThread() override;
    // How the run ended; read after completed().
    const DotFileCleaner::Report& report() const { return m_report; }

protected:
    void work(WorkControl& control) override;

private:
    const QString m_root;
    DotFileCleaner::Report m_report;
};
