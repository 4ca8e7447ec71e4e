#pragma once
// One photo frame on a page: where it sits (inches), which photo it holds and
// which part of that photo shows through it, with its 72-ppi rendering.
#include "model/FrameData.h"
#include "model/ModelTypes.h"
#include "platform/Picture.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QPainter;
struct PrintSetup;

// The pixel budget for anything a user can size: a frame's rendering at 72
// pixels per inch, and the selection halo around it, stay within this many pixels.
inline constexpr qint64 kMaxFramePixels = 64LL * 1000 * 1000;

class PictureFrame : public std::enable_shared_from_this<PictureFrame> {
public:
    // The placement record, known by this name to the frame's users.
    using FrameData = ::FrameData;

    // The filters palette's preview pan position for this frame; memory only.
    struct FilterFramePosition {
        int32_t panX = 0;
        int32_t panY = 0;
        bool operator==(const FilterFramePosition&) const = default;
    };

    // host is the view that shows the frame, page the page that owns it.
    PictureFrame(FrameHost* host, Page* page, double x, double y, double width, double height);
    virtual ~PictureFrame();
    PictureFrame(const PictureFrame&) = delete;
    PictureFrame& operator=(const PictureFrame&) = delete;

    FrameData data;
    PicturePtr display; // not a view: the frame's rendering at 72 ppi, gW by gH; replaced by every update
    FilterFramePosition filterData;
    int32_t id = 0;

    // Whether a frame of this size (inches) renders at least one pixel each way
    // and its halo, the larger of its pictures, stays within kMaxFramePixels.
    static bool fitsPixelBudget(double width, double height);
    // What every place that refuses a frame size for the pixel budget tells the
    // user: a headline for a frame that was to be resized or created, and the
    // explanation that goes with any refusal.
    static QString frameTooLargeMessage();
    static QString pixelBudgetExplanation();
    // Whether a rectangle in device pixels lies where the painter's integer
    // coordinates reach without overflow: within 2^30 pixels of the origin,
    // which covers every page and sheet. Frames beyond it are drawn nowhere.
    static bool isPaintable(double left, double top, double width, double height);

    virtual void adjustDisplayPicture();
    virtual void adjustPhotoToFit();
    virtual void calculateScale();
    virtual void centerPhoto();
    virtual void checkOffsets();
    // A new frame (new id) with the same view, page, rectangle, placement and
    // separate copies of the pictures; not selected, not on any page.
    virtual PictureFramePtr clone() const;
    virtual void computeSelectionBorder();
    // Takes over other's placement, view and copies of its three pictures; id and page stay.
    virtual void copy(const PictureFramePtr& other);
    // Takes zoom, fit and pan from d when d's width and height equal the frame's.
    virtual void copyFrameDataAttributes(const FrameData& d);
    virtual void draw();
    // Draws the halo on g for a frame whose top-left pixel on g is (x, y).
    virtual void drawSelectionBorder(QPainter& g, int x, int y) const;
    virtual PicturePtr getOriginalPicture() const;
    virtual Page* getPage() const;
    virtual FrameHost* getParent() const;
    virtual PicturePtr getPicture() const;
    virtual bool hasPhoto() const;
    virtual void imageReset();
    virtual bool isDropSelected() const;
    // Hit test in page pixels, both edges inclusive.
    virtual bool isPointWithin(int px, int py) const;
    virtual bool isSelected() const;
    // Pans by dx and dy times zoom picture pixels; true (and redrawn) when an offset changed.
    virtual bool movePicture(int dx, int dy);
    // Draws the photo upright into its rectangle at the setup's resolution; an
    // empty frame prints as the white it shows on screen, without label or outline.
    // The same as drawPrintPiece(g, preparePrint(setup)).
    virtual void print(QPainter& g, const PrintSetup& setup) const;

    // What the frame puts on a sheet, made ready before the painter is needed:
    // its rectangle in device dots and the part of the photo it shows, reduced
    // to the dots it covers (never enlarged: the painter scales up). A part that
    // is not reduced is read in the photo's own memory, which it keeps alive.
    struct PrintPiece {
        QRect dest;         // empty: the frame prints nowhere
        bool white = false; // an empty frame: white, as on screen
        QImage picture;     // dest's picture; null with a photo: draw source of photo
        PicturePtr photo;   // the frame's photo, for when no picture could be made
        QRect source;
    };
    // Reads the frame only; several frames may be prepared at once on other threads.
    PrintPiece preparePrint(const PrintSetup& setup) const;
    static void drawPrintPiece(QPainter& g, const PrintPiece& piece);
    virtual void rotate180();
    virtual void rotateLeft();
    virtual void rotateRight();
    // The turn an angle names, as the rotation commands and their undo records
    // keep it: 90 right, -90 left, 180 half round; any other value does nothing.
    void rotateBy(double rotation);
    // zoom -= delta / 100, never below 1, then redraw.
    virtual void scalePicture(int delta);
    virtual void selectDrop(bool b);
    virtual void selectPicture(bool b);
    // Stores the rectangle (inches) and re-renders with a new fit. A size beyond
    // the pixel budget, or one that cannot be allocated, leaves the frame as it
    // was and returns false.
    virtual bool setDimensions(double x, double y, double width, double height);
    // Draws picture over the working picture at (0, 0), redraws the frame and its view.
    virtual void setFilteredPicture(const PicturePtr& picture);
    // Exchanges the working picture's pixels with pixels of the same size, without a copy:
    // how a filter is taken back and applied again. The fit and the reset picture stay;
    // the frame is redrawn and selected through its view. False (nothing changed) for
    // an empty frame or another size.
    bool exchangeWorkingPixels(QImage& pixels);
    // Places a copy of picture (nullptr empties the frame); keep makes it the
    // reset picture too. Selects the frame through its view and fits anew.
    // A picture that cannot be copied leaves the frame as it was and returns false.
    virtual bool setPicture(const PicturePtr& picture, bool keep);
    virtual void update(bool fit);

    // A placement record read from foreign data (the clipboard) is trusted only
    // when its numbers are finite, zoom is at least 1, the fit scale positive
    // and the visible size lies within the working picture.
    bool acceptsFrameData(const FrameData& d) const;
    // Paste helper: decodes big-endian bytes, and when they hold an acceptable
    // record applies it (copyFrameDataAttributes) and re-renders without a new
    // fit. Returns whether the record was applied.
    bool applyPastedFrameData(const QByteArray& bytes);

    // Size of the halo ring: the last index of the mask grey ramp.
    static constexpr int kHaloRings = 6;
    // The halo: the border colour with the mask greys as opacity, (gW + 12) by (gH + 12),
    // composed on request (the frame keeps only the band around it).
    QImage getSelectionBorder() const;
    // What the frame keeps of its halo, in bytes: it grows with the perimeter.
    qint64 selectionBorderBytes() const;

private:
    struct ScreenCache;
    QImage screenSource(double scale, double* levelScaleX, double* levelScaleY) const;
    void turn(int degrees);

    bool dropSelected = false;
    PicturePtr originalPicture;
    FrameHost* parent = nullptr;
    Page* parentPage = nullptr;
    bool selected = false;
    // The halo, ARGB with the mask as alpha, kept as the four strips of the band
    // around the frame (top and bottom full width, left and right between them),
    // since inside the frame it is clear.
    struct Halo {
        QSize size;
        QImage top, bottom, left, right;
    };
    Halo selectionBorder;
    PicturePtr targetPicture;
    std::unique_ptr<ScreenCache> screenCache;
};
