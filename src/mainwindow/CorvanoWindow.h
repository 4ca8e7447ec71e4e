#pragma once
// The main document window (minimal form: what the application object needs).
#include "core/BaseWindow.h"

class CorvanoWindow : public BaseWindow {
    Q_OBJECT
public:
    explicit CorvanoWindow(QWidget* parent = nullptr);

    bool isDirty() const override;
    void updateMeasurements() override;

protected:
    bool cancelClose(bool appQuitting) override;
};
