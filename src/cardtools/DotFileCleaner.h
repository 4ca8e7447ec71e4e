#pragma once
// Deleting the "._" companions a Mac leaves beside files on a memory card,
// without a window. Only true companions go: regular files named "._" + a name,
// holding the AppleDouble magic, anywhere inside the chosen folder, whether or not
// the file they belong to is still there. Links are never followed and folders
// never deleted.
#include <QByteArrayList>
#include <QString>

class CardToolSink;
class WorkControl;

namespace DotFileCleaner {

struct Report {
    bool stopped = false;
    int found = 0;             // companions the scan listed
    int deleted = 0;
    int failed = 0;            // companions that could not be deleted
    int unreadableFolders = 0; // folders that could not be searched
    bool unfinished = false;   // the run ended early for another reason than a stop
};

// The companions under root, depth first, names in byte order (every folder is
// searched, also those whose names begin with "."). Stops with WorkStopped at the
// control's request.
QByteArrayList scanDirectory(const QString& root, WorkControl& control, int* unreadableFolders = nullptr);

// Scan, then delete one by one: "Deleting files..." with the bar's maximum at the
// last index once the list is known, and the index after each deletion.
Report run(const QString& root, WorkControl& control, CardToolSink& sink);

} // namespace DotFileCleaner
