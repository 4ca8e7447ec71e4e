#pragma once
// Base of the floating palettes: a tool window that works on the targeted frame.
#include "model/ModelTypes.h"

#include <QWidget>

class BaseFloatingWindow : public QWidget {
    Q_OBJECT
public:
    explicit BaseFloatingWindow(QWidget* parent = nullptr);

    // Stores the frame the palette works on; nullptr means none.
    virtual void setTargetFrame(PictureFramePtr frame);
    PictureFramePtr getTargetFrame() const { return targetFrame; }

protected:
    // The close box only hides a palette, which keeps its state until shown again;
    // it closes for real when the application quits.
    void closeEvent(QCloseEvent* event) override;

    PictureFramePtr targetFrame;
};
