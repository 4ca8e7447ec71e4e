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

    // Keeps the palette above the window now in front: a window manager reads
    // whom a window stays above when it is mapped, so a visible palette is mapped
    // again, where it stood and without taking the focus.
    void followFrontWindow(QWidget* front);

    // Where a palette of this frame size first opens beside a window: right of
    // it, level with the content, when the screen has room there; else over the
    // window, inside the right and top edges of room (the part of the window
    // that holds no controls), never over the menu bar. In both cases below the
    // palettes already in the way.
    static QRect placeBeside(const QRect& windowFrame, const QRect& content, const QRect& room,
                             const QSize& paletteFrame, const QRect& screen, const QList<QRect>& taken);

protected:
    // A palette stays above the document window in front (it is made transient
    // for it) and first opens beside that window's menu bar, not over it.
    void showEvent(QShowEvent* event) override;

    // The close box only hides a palette, which keeps its state until shown again;
    // it closes for real when the application quits.
    void closeEvent(QCloseEvent* event) override;

    PictureFramePtr targetFrame;

private:
    bool m_placed = false;
};
