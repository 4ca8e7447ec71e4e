#pragma once
// Deleting the "._" companions a Mac leaves beside files on a memory card,
// without a window. Only true companions go: regular files named "._" + a name,
// holding the AppleDouble magic, anywhere inside the chosen folder, whether or not
// the file they belong to is still there. Links are never followed and folders
// never deleted; every folder is reached through the folder that holds it, so a
// folder swapped for a link while the work runs leads nowhere outside the tree.
#include <QString>

class CardToolSink;
class WorkControl;

namespace DotFileCleaner {

struct Report {
    bool stopped = false;
    int found = 0;             // companions the scan listed
    int deleted = 0;           // companions this run deleted
    int failed = 0;            // companions that could not be deleted, and files named as one that could not be read
    int changed = 0;           // companions kept: they, or a folder on their way, changed after the scan
    int gone = 0;              // companions that disappeared before their turn
    int unreadableFolders = 0; // folders that could not be searched
    bool unfinished = false;   // the run ended early for another reason than a stop
};

// Scan, then delete one by one: "Deleting files..." with the bar's maximum at the
// last index once the list is known, and the index after each companion. The
// companions are listed depth first, names in byte order; every folder is
// searched, also those whose names begin with ".". Stops at the control's request.
Report run(const QString& root, WorkControl& control, CardToolSink& sink);

} // namespace DotFileCleaner
