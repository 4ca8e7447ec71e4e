#pragma once
// The floating attributes palette (minimal form: what the application object needs).
#include "core/BaseFloatingWindow.h"

class FrameAttributeWindow : public BaseFloatingWindow {
    Q_OBJECT
public:
    explicit FrameAttributeWindow(QWidget* parent = nullptr);

    // Refills the size list in the current unit.
    void populateDimensions();
    void setTargetFrame(PictureFramePtr frame) override;
};
