#pragma once
// An entry of the "Create Frame" submenu: adds an empty frame of its size on
// top of its page at a remembered point, with one undo step.
#include "model/ModelTypes.h"

#include <QAction>

class CreateFrameSizeMenuItem : public QAction {
    Q_OBJECT
public:
    // x, y, width and height in inches.
    CreateFrameSizeMenuItem(const PagePtr& page, double x, double y, double width, double height,
                            QObject* parent = nullptr);

    double height = 0;
    PagePtr p; // the page the frame is created on
    double width = 0;
    double x = 0;
    double y = 0;

    // The creation; returns false as the menu event expects.
    bool action();
};
