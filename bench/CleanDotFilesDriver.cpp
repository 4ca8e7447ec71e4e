// The dot-file cleaner from the command line, as the Delete Dot Files window runs
// it, for checks against a tree that changes while it works (tools/cleaner-swap-check.sh):
// cleans the folder and prints what came of it.
//   CleanDotFilesDriver <folder>
#include "cardtools/CardToolSink.h"
#include "cardtools/DotFileCleaner.h"
#include "cardtools/WorkControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    WorkControl control;
    SilentSink sink;
    QElapsedTimer timer;
    timer.start();
    const DotFileCleaner::Report report = DotFileCleaner::run(args[1], control, sink);
    std::printf("found %d deleted %d changed %d gone %d failed %d unsearched-folders %d seconds %.3f\n", report.found,
                report.deleted, report.changed, report.gone, report.failed, report.unreadableFolders,
                timer.nsecsElapsed() / 1e9);
    return 0;
}
