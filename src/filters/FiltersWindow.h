#pragma once
// The floating filters palette (minimal form: what the application object needs).
#include "core/BaseFloatingWindow.h"

class FiltersWindow : public BaseFloatingWindow {
    Q_OBJECT
public:
    explicit FiltersWindow(QWidget* parent = nullptr);

    void setTargetFrame(PictureFramePtr frame) override;
};
