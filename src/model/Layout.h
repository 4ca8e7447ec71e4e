#pragma once
// A layout template: a page size and the frame rectangles placed on it, read
// from layout text (model/LayoutFile).
#include "model/LayoutValues.h"
#include "model/ModelTypes.h"
#include "platform/Picture.h"

#include <QList>
#include <QString>

class Layout {
public:
    Layout();
    explicit Layout(const QString& text);
    virtual ~Layout() = default;

    PicturePtr icon;
    QList<LayoutValues> layouts;
    QString name;
    double pageHeight = 0;
    double pageWidth = 0;
    QString popupName; // name of the paper size of exactly this page size

    virtual void addFrame(double x, double y, double width, double height);
    // A new frame of the rectangle at index (defined with the page model).
    virtual PictureFramePtr createPictureFrame(FrameHost* display, Page* page, int index);
    // Finds the first overlapping pair, smaller index first.
    virtual bool detectOverlap(int& i, int& j) const;
    virtual void drawIcon();
    // "left = 1.00, top = 2.00, width = 3.00, height = 4.00"
    virtual QString getLayoutString(int index) const;
    // Rectangles i and j overlap with a positive area.
    virtual bool isOverlapping(int i, int j) const;
    virtual void setLayout(const QString& text);
    // popupName from the paper-size table as it stands now.
    void updatePopupName();

protected:
    // Size of the icon for this page size, bounded for odd page sizes.
    QSize iconSize() const;
    // A new icon showing the empty page; false when it cannot be made.
    bool drawIconPage();
};
