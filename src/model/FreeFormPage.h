#pragma once
// A page without template frames: it receives a frame for every picture
// dropped on it and shows the "Free Form" watermark on its preview.
#include "model/Page.h"

class FreeFormPage : public Page {
public:
    // Only the template's page size is used; no frames.
    FreeFormPage(FrameHost* host, const Layout& layout);

    void drawField(QPainter& g) override;

    // As insertPicture, appended at the bottom of the z-order.
    virtual PictureFramePtr addPicture(FrameHost* host, double x, double y, const PicturePtr& picture);
    // A frame of pictureFrameSize(picture, room) at (x, y) inches, holding the
    // picture (and so selected), inserted at index; a frame made smaller than the
    // picture is moved in onto the page. nullptr (page unchanged) when the picture
    // is missing or its frame would exceed the pixel budget.
    virtual PictureFramePtr insertPicture(FrameHost* host, int index, double x, double y, const PicturePtr& picture,
                                          const QSizeF& room = QSizeF());
    // The size in inches of the frame a picture gets: its pixel size at 72 ppi, or,
    // when that is larger than room (an invalid room: the page), the largest size of
    // its proportions within room. Empty for a missing picture.
    QSizeF pictureFrameSize(const PicturePtr& picture, const QSizeF& room = QSizeF()) const;

private:
    PictureFramePtr makePictureFrame(FrameHost* host, double x, double y, const PicturePtr& picture,
                                     const QSizeF& room);
};

// The page a template makes: a free-form page for the free-form template,
// otherwise a page with a frame for each of the template's rectangles.
PagePtr makePage(FrameHost* host, const Layout& layout);
