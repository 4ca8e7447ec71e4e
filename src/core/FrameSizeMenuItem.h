#pragma once
// An entry of a "Frame Size" submenu. It acts on the application's target
// frame when chosen: a stored size, "Full Size" (the size of the frame's
// reset picture at 72 ppi) or "Invert Size"; each use records one undo step.
#include <QAction>

class FrameSizeMenuItem : public QAction {
    Q_OBJECT
public:
    // A stored size, labelled smaller side first in the current unit.
    FrameSizeMenuItem(double width, double height, QObject* parent = nullptr);
    // "Full Size", "Invert Size", or the separator "-"; the text is the item's
    // objectName too, by which it acts whatever its visible text becomes.
    explicit FrameSizeMenuItem(const QString& text, QObject* parent = nullptr);

    double height = 0; // inches
    double width = 0;

    // Enabled only for a target frame on a free-form page; "Full Size" also needs a photo.
    void enableMenu();
    // The resize; returns false as the menu event expects.
    bool action();
};
