#pragma once
// The photo converter's worker: runs a conversion on its own thread (and its
// pictures on all cores) and keeps the report for the window.
#include "cardtools/CardToolThread.h"
#include "cardtools/PhotoConverter.h"

class ConvertThread : public CardToolThread {
    Q_OBJECT
public:
    ConvertThread(const PhotoConverter::Settings& settings, QObject* parent = nullptr);
    ~ConvertThread() override;
    const PhotoConverter::Settings& settings() const { return m_settings; }
    // How the run ended; read after completed().
    const PhotoConverter::Report& report() const { return m_report; }

protected:
    void work(WorkControl& control) override;

private:
    const PhotoConverter::Settings m_settings;
    PhotoConverter::Report m_report;
};
