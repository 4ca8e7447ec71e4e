#pragma once
// One sheet of the print document: its frames in z-order (index 0 on top) and
// its preview at 72 pixels per inch.
#include "model/ModelTypes.h"
#include "model/PictureFrame.h"
#include "platform/Picture.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <cstdint>

class QColor;
class QPainter;
class QString;
struct PrintSetup;

class Page {
public:
    // One frame per rectangle of the template, frames[i] at rectangle i; renders once.
    Page(FrameHost* host, const Layout& layout);
    virtual ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    PicturePtr display;            // not a view: the page's preview at 72 ppi, 32 bits per pixel
    QList<PictureFramePtr> frames; // z-order: index 0 is the top
    int32_t pageNumber = 0;        // written only by the view (renumberPages)
    FrameHost* parent = nullptr;

    // Whether a page of this size (inches) gets a preview: at least one pixel
    // each way and at most kMaxFramePixels at 72 pixels per inch. A page beyond
    // it is made without a preview.
    static bool fitsPixelBudget(double pageWidth, double pageHeight);
    // Whether a page from this template may be added: its preview fits, and the
    // renderings of its frames together stay within kMaxFramePixels too (a few
    // hundred bytes of template could otherwise ask for gigabytes).
    static bool fitsPixelBudget(const Layout& layout);
    // What the window tells the user when it refuses a page from this template.
    static QString refusalMessage(const Layout& layout);
    static QString refusalExplanation(const Layout& layout);

    // The page's size in inches, as its template gave it.
    QSizeF size() const { return {pageWidth, pageHeight}; }
    // Whether a frame rectangle (inches) keeps at least one of its pixels on
    // the page at 72 pixels per inch, so that it can still be seen and clicked.
    bool holdsPartOf(double x, double y, double width, double height) const;
    // The top-left corner nearest (x, y) at which a frame of that size lies on
    // the page: wholly where it fits, from the page's left or top edge where not.
    QPointF placeOnPage(double x, double y, double width, double height) const;

    // Clones of every frame (new ids), in the same order; the page is unchanged.
    virtual QList<PictureFramePtr> cloneFrames() const;
    // Removes the first frame with frame's id; its index, or -1 when none matches.
    virtual int deleteFrame(const PictureFramePtr& frame);
    virtual void deselectAllFrames();
    // Clears the first drop highlight; false when no frame had one.
    virtual bool deselectDrop();
    // Draws the preview on g with its top-left corner at (x, y).
    virtual void draw(QPainter& g, int x, int y) const;
    virtual void drawDropBorder(QPainter& g, int x, int y, int width, int height) const;
    virtual void drawField(QPainter& g);
    virtual void drawFooter(QPainter& g);
    // Index of the topmost frame under the point (page pixels), -1 when none.
    virtual int findFrame(int x, int y) const;
    virtual PictureFramePtr getFrame(int index) const;
    // The LAST INDEX of frames: -1 without frames.
    virtual int getFrameCount() const;
    virtual int getHeight() const;
    virtual int getWidth() const;
    virtual bool hasPhotos() const;
    // A new empty FreeFormFrame inserted at index (clamped to the list); no redraw,
    // no selection. nullptr (page unchanged) when the size is beyond the pixel budget.
    virtual PictureFramePtr insertFreeFormFrame(int index, double x, double y, double width, double height);
    // Prints every frame, last index first, upright; false (nothing drawn) without photos.
    virtual bool print(QPainter& g, const PrintSetup& setup) const;
    // The frames' print pieces in frame order, prepared on all cores at once.
    QList<PictureFrame::PrintPiece> preparePrint(const PrintSetup& setup) const;
    // Draws pieces preparePrint made, last index first; false (nothing drawn) without photos.
    bool printPieces(QPainter& g, const QList<PictureFrame::PrintPiece>& pieces) const;
    virtual void sendBackwards(int32_t id);
    virtual void sendForwards(int32_t id);
    virtual void sendToBack(int32_t id);
    virtual void sendToFront(int32_t id);
    // Re-renders the preview: white, footer, field, frames from the bottom up, drop border.
    virtual void update();

protected:
    // Bold text centred across the preview with its baseline at the given row.
    static void drawCentredText(QPainter& g, const QString& text, const QString& family, int pixelSize,
                                const QColor& colour, int baseline);

    // The page picture only, without frames and without rendering.
    Page(FrameHost* host, double width, double height);

private:
    int indexOfId(int32_t id) const;

    double pageWidth = 0; // inches
    double pageHeight = 0;
};
