// The photo converter from the command line, for the peer comparison in
// convert-peers.sh: converts a folder tree into numbered JPEGs of one size on all
// cores, as the Convert Photos window does, and prints what came of it.
//   ConvertPhotosDriver <photo folder> <target folder> <width> <height> [cropping 1-3] [threads]
#include "cardtools/CardToolSink.h"
#include "cardtools/PhotoConverter.h"
#include "cardtools/WorkControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: %s <photo folder> <target folder> <width> <height> [cropping] [threads]\n",
                     argv[0]);
        return 2;
    }
    PhotoConverter::Settings settings;
    settings.root = args[1];
    settings.target = args[2];
    settings.picWidth = args[3].toInt();
    settings.picHeight = args[4].toInt();
    settings.cropping = args.size() > 5 ? args[5].toInt() : FrameCrop::Horizontally;
    settings.threads = args.size() > 6 ? args[6].toInt() : 0;
    if (settings.picWidth <= 0 || settings.picHeight <= 0) {
        std::fprintf(stderr, "width and height must be above 0\n");
        return 2;
    }
    WorkControl control;
    SilentSink sink;
    QElapsedTimer timer;
    timer.start();
    const PhotoConverter::Report report = PhotoConverter::run(settings, control, sink);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("listed %d written %d unreadable %d unopened %d failed-writes %d seconds %.3f\n", report.listed,
                report.written, report.unreadable, report.unopened, report.failedWrites, seconds);
    for (const QString& reason : report.unopenedReasons)
        std::printf("not opened: %s\n", qPrintable(reason));
    if (report.outcome == PhotoConverter::Outcome::Failed) {
        std::fprintf(stderr, "%s %s\n", qPrintable(report.message), qPrintable(report.explanation));
        return 1;
    }
    return 0;
}
