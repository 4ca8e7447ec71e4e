#pragma once
// The page view: the document's pages stacked one below the other on a tinted
// background, scrolled by two scroll bars of its own, drawn through a back
// buffer. It holds the page list, answers the mouse (select, move, pan, zoom),
// takes dropped photos, carries out the editing commands with their undo
// records, and prints the pages. Its code lies in PageDisplay_*.cpp by job:
// Pages (page list, hit tests, selection), Draw, Gestures, Drops (and the
// clipboard), Commands (editing and the contextual menu), Print.
//
// For the window (PageViewHost.h):
//   - setParentWindow(host) once; undo records go to host->addUndoItem.
//   - connect Dirty(bool) and Change(); MouseMove, MouseWheel, Open and Paint
//     are there for a window that wants them.
//   - setPageSize(w, h), then deleteAll() when the paper changes; addPage(page),
//     scrollToPage(getPageCount() - 1) to add. Every change of the page list
//     lays the scroll bars out anew and redraws by itself.
//   - print(painter, setup, first, last): begin the painter on the printer only
//     when hasPhotos(); pages are counted from 1, 0 to 0 is the whole document
//     (QPrinter::fromPage/toPage as they come). Between two pages that print the
//     view calls newPage() on the painter's device when it is a QPagedPaintDevice.
//     setup holds the device's own resolution (dots per inch across and down the
//     sheet) and offsets; with setup.turned the view turns the painter a quarter
//     clockwise once (the page's top edge runs down the sheet's right edge) and
//     draws each page upright with hres and vres, pageLeft and pageTop exchanged.
//     The photos' pictures for the device are made ready on the other cores, a
//     page ahead; a progress function hears of each page and may stop the job
//     between two pages.
#include "model/FrameHost.h"
#include "model/ModelTypes.h"
#include "model/PictureFrame.h"
#include "model/PrintSetup.h"
#include "platform/Picture.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <utility>

class PageViewHost;
class QAction;
class QMenu;
class QMimeData;
class QScrollBar;

class PageDisplay : public QWidget, public FrameHost {
    Q_OBJECT
public:
    // One item of a drag: a file, or picture data. A file takes precedence.
    struct DropItem {
        bool hasFile = false; // the item names a local file
        QString path;         // that file
        QByteArray imageData; // encoded picture data (PNG, JPEG...) carried by the drag
        QImage image;         // a picture carried as an image object
    };

    // Chooses an item of the contextual menu; the default shows it at the
    // pointer. Like QMenu::exec, it triggers the chosen action and returns it.
    using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;

    explicit PageDisplay(QWidget* parent = nullptr);
    ~PageDisplay() override;

    static constexpr int kPageGap = 12;
    static constexpr int kShadowSteps = 7;
    static const QColor kBackgroundColor; // A0ADCD
    static const QColor kBorderColor;     // CECECE
    static const QColor kCornerColor;     // FFFFFF

    void setParentWindow(PageViewHost* host) { parentWindow = host; }
    void setMenuRunner(MenuRunner runner);

    // --- FrameHost -------------------------------------------------------
    void selectFrame(const PictureFramePtr& frame) override;
    void updateView(bool redraw) override;
    void addUndoItem(const UndoItemPtr& item) override;
    void addPage(const PagePtr& page) override;
    void deleteLastPage() override;
    void deletePage(int index) override;
    void insertPage(const PagePtr& page, int index) override;
    void renumberPages() override;

    // --- Geometry, scrolling, drawing --------------------------------------
    // Lays the scroll bars out, fits the back buffer and re-renders it.
    void resizeView();
    void setPageSize(double width, double height);
    void adjustScrollbarParameters();
    void HScroll(int value);
    void VScroll(int value);
    void scrollToPage(int index);
    void updateMeasurements();
    PictureFramePtr getTargetFrame() const { return targetFrame; }
    QColor getPageBorderColor(int index) const;
    int getPageLeft() const;
    // View position to page index and page position; the results are not bounded.
    void convertGlobalToPage(int x, int y, int& page, int& pageX, int& pageY) const;
    QScrollBar* vScrollbar() const { return m_vBar; }
    QScrollBar* hScrollbar() const { return m_hBar; }
    const QImage& backBuffer() const { return display; }
    int getPageWidth() const { return pageWidth; }
    int getPageHeight() const { return pageHeight; }

    // --- Page list and printing -------------------------------------------
    void deleteAll();
    int getPageCount() const { return int(pages.size()); }
    const QList<PagePtr>& getPages() const { return pages; }
    bool hasPhotos() const;
    // How many of pages firstPage to lastPage, counted as print counts them, print (hold a photo).
    int printCount(int firstPage = 0, int lastPage = 0) const;
    // Whether pages firstPage to lastPage, counted as print counts them, hold a photo.
    bool hasPhotos(int firstPage, int lastPage) const;
    // Told after each page printed: pages printed so far of the pages that
    // print; false stops the job there. With it, the program's windows go on
    // answering while print waits for pictures being made ready.
    using PrintProgress = std::function<bool(int printed, int total)>;
    // Prints pages firstPage to lastPage (from 1; 0 to 0 = all); returns how
    // many pages printed. Pages without photos take no sheet.
    int print(QPainter& painter, const PrintSetup& setup, int firstPage = 0, int lastPage = 0,
              const PrintProgress& progress = {});

    // --- Mouse and selection -----------------------------------------------
    int findPage(int x, int y) const;
    bool findFrame(int x, int y, PagePtr& page, PictureFramePtr& frame) const;
    bool findPageCoordinates(int x, int y, int& pageX, int& pageY) const;
    void deselectAll();
    void mouseUpAction(int x, int y);
    PagePtr getTargetPage() const { return targetPage; }

    // --- Drag and drop -----------------------------------------------------
    void selectDropFrame(int x, int y);
    PictureFramePtr getTargetDropFrame() const { return targetDropFrame; }
    static QList<DropItem> dropItemsFrom(const QMimeData& mime);
    // Whether a picture is offered there for Paste: an image object or encoded picture bytes.
    static bool holdsPicture(const QMimeData* mime);
    // The drop itself, at a view position; what a drop event hands on once it has returned.
    void dropObject(const QList<DropItem>& items, const QPoint& position);
    void handlePictureDropOnFrame(const QList<DropItem>& items);
    void handleFreeFormDrop(const QList<DropItem>& items, int x, int y);

    // --- Editing commands --------------------------------------------------
    void editCopyAction(const PictureFramePtr& frame);
    void editCutAction(const PictureFramePtr& frame);
    void editDeleteAction(const PictureFramePtr& frame);
    void editPasteAction(const PictureFramePtr& frame);
    void imageReset(const PictureFramePtr& frame);
    void rotateRight(const PictureFramePtr& frame);
    void rotateLeft(const PictureFramePtr& frame);
    void rotate180(const PictureFramePtr& frame);
    void handleBringForward();
    void handleBringToFront();
    void handleSendBackward();
    void handleSendToBack();
    void handleDeleteFrame(const PagePtr& page, const PictureFramePtr& frame);
    void handleContextualClick(int x, int y);

signals:
    void Dirty(bool changed);
    void Change();
    // The pointer moved over the view outside a gesture, after the view set its cursor.
    void MouseMove(int x, int y);
    // A wheel movement in whole steps, after the view scrolled itself; the
    // view keeps the wheel whatever a handler answers.
    bool MouseWheel(int x, int y, int deltaX, int deltaY);
    // The view is shown for the first time.
    void Open();
    // The last step of painting the view, on the view's own painter.
    void Paint(QPainter& g);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The before-state of a gesture's undo record: the selected frame's placement
    // as it was when the frame was selected.
    struct StartData {
        PictureFrame::FrameData data;
    };

    void adjustDisplay();
    void adjustScrollbars();
    void computeBorderColors(const QColor& base);
    void draw();
    void drawBackground(QPainter& g);
    void drawBorder(QPainter& g);
    void drawCorner(QPainter& g);
    void drawPageShadow(QPainter& g, int x, int y, int width, int height);
    void refresh();

    bool mouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mouseDrag(int x, int y);
    void mouseUp(int x, int y);
    void setGestureCursor(Qt::CursorShape shape);

    // The page numbers print takes for firstPage to lastPage: from 1; 0 to 0 = all.
    std::pair<int, int> printRange(int firstPage, int lastPage) const;
    bool deselectDropFrame();
    // The item's picture; nullptr when it carries none, with the opener's reason in
    // error when the opener refused it.
    PicturePtr getDragItemPicture(const DropItem& item, QString* error = nullptr) const;
    // The page that holds the frame now, nullptr when it left the document.
    PagePtr pageOf(const PictureFramePtr& frame) const;
    void forgetDepartedFrames();

    bool deletePageAction(int index);
    std::unique_ptr<QMenu> createContextualMenu(int x, int y, QAction** undoItem, QAction** redoItem);
    enum class ZOrder { Forward, ToFront, Backward, ToBack };
    void zOrderCommand(ZOrder move, const QString& name);
    // Empties the frame with one undo record; Cut's redo keeps the placement as it was.
    void removePicture(const PictureFramePtr& frame, const QString& name, bool redoWithPlacementBefore);
    void rotateCommand(const PictureFramePtr& frame, const QString& name, double rotation);

    std::array<QColor, kShadowSteps> borderColors;
    QImage display; // the back buffer the view is drawn into and painted from
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    int lastXMousePosition = 0;
    int lastYMousePosition = 0;
    double mouseDeltaX = 0;
    double mouseDeltaY = 0;
    bool moveImageFlag = false;
    int pageHeight = 0;
    QList<PagePtr> pages;
    int pageWidth = 0;
    PageViewHost* parentWindow = nullptr;
    bool scaleImageFlag = false;
    bool shiftDown = false;
    PictureFramePtr targetDropFrame;
    PictureFramePtr targetFrame;
    PagePtr targetPage;
    std::unique_ptr<StartData> targetStartData;
    int xDisplayPosition = 0;
    int yDisplayPosition = 0;

    bool m_opened = false;          // Open has been raised
    bool m_pressAccepted = false;   // the press answered yes: its drags and release are ours
    PictureFramePtr m_pressedFrame; // the frame a gesture acts on, whatever the release hits
    int m_wheelRemainderX = 0;
    int m_wheelRemainderY = 0;
    MenuRunner m_menuRunner;

public:
    int startXMousePosition = 0;
    int startYMousePosition = 0;
};
