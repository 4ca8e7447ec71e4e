#pragma once
// What a card tool's work tells its window while it runs. The work calls these
// from its own thread; a window receives them through queued calls.
#include <QString>

class CardToolSink {
public:
    virtual ~CardToolSink() = default;
    virtual void setProgressLabel(const QString& text) = 0;
    // On: an indeterminate bar; off: 0 of 100.
    virtual void barberPoleProgress(bool on) = 0;
    virtual void setNumberField(int n) = 0;
    virtual void setProgressbarMaximum(int n) = 0;
    virtual void setProgressbarValue(int n) = 0;
};

// A sink that shows nothing, for work run without a window.
class SilentSink : public CardToolSink {
public:
    void setProgressLabel(const QString&) override {}
    void barberPoleProgress(bool) override {}
    void setNumberField(int) override {}
    void setProgressbarMaximum(int) override {}
    void setProgressbarValue(int) override {}
};
