#pragma once
// The layout editor's page picture: a white page with every frame outlined and
// labelled with its size, frames that overlap another one in red, the selected
// frame filled with the highlight colour. A function of the layout and a size,
// so it is drawn and checked without any window.
#include "model/ModelTypes.h"
#include "platform/Picture.h"

#include <QHash>
#include <QString>
#include <utility>

class QFontMetrics;
class QPainter;

class EditorPage {
public:
    EditorPage() = default;
    virtual ~EditorPage() = default;

    // The layout drawn from now on; the sizes are not used (each draw brings its own).
    virtual void setLayout(const LayoutPtr& layout, int width, int height);
    // The page of the last layout set in a width x height picture, scaled to the
    // height; the frame at selection is filled with the highlight colour (-1 or
    // an index past the frames: none). A layout without a page height gives a
    // white picture. The same picture object comes back while the size stays.
    virtual PicturePtr draw(int width, int height, int selection);
    // No other frame of the layout overlaps the frame at index.
    virtual bool isValid(const Layout& layout, int index) const;

    LayoutPtr lo; // the layout drawn, as setLayout last gave it

private:
    // A frame size's label and its width in pixels, made once a drawing.
    struct Label {
        QString text;
        int width = 0;
    };
    using Labels = QHash<std::pair<double, double>, Label>;

    void adjustDisplay(int width, int height);
    // valid: no other frame overlaps this one (grey, not red).
    void drawFrame(QPainter& painter, const QFontMetrics& metrics, Labels& labels, int index, bool selected,
                   bool valid);

    PicturePtr m_display;
    double m_scale = 0;
};
