#include "cardtools/DotFileCleaner.h"

#include "cardtools/CardFiles.h"
#include "cardtools/CardToolSink.h"
#include "cardtools/FolderWalker.h"
#include "cardtools/WorkControl.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace DotFileCleaner {

namespace {

// A companion as the scan saw it: the deletion deletes that file or nothing.
struct Companion {
    int folder;
    QByteArray name;
    CardFiles::FileStamp stamp;
};

std::vector<Companion> scan(FolderWalker& tree, WorkControl& control, Report& report)
{
    std::vector<Companion> companions;
    const auto file = [&](int folder, int fd, const CardFiles::Entry& entry) {
        if (!entry.name.startsWith("._") || entry.name.size() <= 2)
            return;
        CardFiles::FileStamp stamp;
        switch (CardFiles::checkAppleDouble(fd, entry.name, &stamp)) {
        case CardFiles::FileCheck::AppleDouble:
            companions.push_back(Companion{folder, entry.name, stamp});
            break;
        case CardFiles::FileCheck::Unreadable:
            ++report.failed; // it may be a companion, and it stays
            break;
        case CardFiles::FileCheck::Other:
        case CardFiles::FileCheck::Missing:
            break;
        }
    };
    // Every folder is searched, hidden ones too; only regular files can be companions.
    CardFiles::walk(tree, CardFiles::WalkRules{}, control, file, nullptr, &report.unreadableFolders);
    return companions;
}

void deleteCompanion(FolderWalker& tree, const Companion& companion, Report& report)
{
    int fd = -1;
    switch (tree.enter(companion.folder, &fd)) {
    case FolderWalker::Reach::Open:
        break;
    case FolderWalker::Reach::Gone:
        ++report.gone;
        return;
    case FolderWalker::Reach::Replaced:
        ++report.changed;
        return;
    case FolderWalker::Reach::Failed:
        ++report.failed;
        return;
    }
    CardFiles::FileStamp now;
    switch (CardFiles::checkAppleDouble(fd, companion.name, &now)) {
    case CardFiles::FileCheck::AppleDouble:
        break;
    case CardFiles::FileCheck::Missing:
        ++report.gone;
        return;
    case CardFiles::FileCheck::Unreadable:
        ++report.failed;
        return;
    case CardFiles::FileCheck::Other:
        ++report.changed;
        return;
    }
    if (!(now == companion.stamp)) {
        ++report.changed; // written, touched or replaced since the scan: not the file the scan judged
        return;
    }
    if (::unlinkat(fd, companion.name.constData(), 0) == 0)
        ++report.deleted;
    else if (errno == ENOENT)
        ++report.gone;
    else
        ++report.failed;
}

} // namespace

Report run(const QString& root, WorkControl& control, CardToolSink& sink)
{
    Report report;
    try {
        // The root is the one folder reached by its path; it stays open until the last deletion.
        FolderWalker tree(CardFiles::encode(root));
        const std::vector<Companion> companions = scan(tree, control, report);
        report.found = int(companions.size());
        const int k = report.found - 1;
        sink.setProgressLabel(QStringLiteral("Deleting files..."));
        sink.setProgressbarMaximum(k);
        for (int i = 0; i <= k; ++i) {
            control.checkStop();
            deleteCompanion(tree, companions[size_t(i)], report);
            sink.setProgressbarValue(i);
        }
    } catch (const WorkStopped&) {
        report.stopped = true;
    }
    return report;
}

} // namespace DotFileCleaner
