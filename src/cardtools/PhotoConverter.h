#pragma once
// Converting a folder tree of photos into numbered JPEG files of one frame size,
// without a window: the scan, the conversion of one picture, and the whole run,
// which converts on all cores and writes the results in order.
#include "cardtools/FrameCrop.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

class CardToolSink;
class WorkControl;

namespace PhotoConverter {

struct Settings {
    QString root;   // the photo folder, read only
    QString target; // the folder receiving 000000.jpg, 000001.jpg, ...
    int picWidth = 0;
    int picHeight = 0;
    int cropping = FrameCrop::Horizontally;
    int threads = 0; // 0: one per core
};

enum class Outcome { Complete, Stopped, Failed };

struct Report {
    Outcome outcome = Outcome::Complete;
    int listed = 0;       // files the scan found
    int written = 0;      // pictures written
    int unreadable = 0;   // files that were not pictures (they use no number)
    int unopened = 0;     // files that could not be opened at all (they use no number)
    QStringList unopenedReasons; // the system's reasons for those, each once
    int failedWrites = 0; // pictures that could not be written (their number is skipped)
    QString message;      // for a failed run: what went wrong and what to do
    QString explanation;
};

// Every file under root, depth first (a folder's own files before its sub-folders,
// the last sub-folder first), names in byte order. Files whose names begin with "."
// and folders named "iPhoto Library" (in any case) are left out; links to folders are
// never entered. Calls sink.setNumberField with the count after each file; stops
// with WorkStopped at the control's request.
QStringList scanDirectory(const QString& root, WorkControl& control, CardToolSink& sink);

// One file as a JPEG of the frame's size, decoded no larger than needed; empty when
// the file is not a picture that can be read (or memory runs out for it).
QByteArray convertPicture(const QString& path, QSize frame, int cropping);

// The output name of running number n: at least six digits, then ".jpg".
QString outputName(int n);

// The whole conversion, telling its progress to the sink. The files written are
// those a one-by-one run would write. A target folder that is the photo folder or
// lies inside it is refused before anything is written.
Report run(const Settings& settings, WorkControl& control, CardToolSink& sink);

} // namespace PhotoConverter
