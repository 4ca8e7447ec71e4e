#include "cardtools/DotFileCleaner.h"

#include "cardtools/CardFiles.h"
#include "cardtools/CardToolSink.h"
#include "cardtools/FolderWalker.h"
#include "cardtools/WorkControl.h"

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

// What became of a companion the scan listed; each has its counter in the report.
using Fate = CardFiles::Deletion;

Fate fateOf(FolderWalker::Reach reach)
{
    return reach == FolderWalker::Reach::Gone    ? Fate::Gone
        : reach == FolderWalker::Reach::Replaced ? Fate::Changed
                                                 : Fate::Failed;
}

Fate deleteCompanion(FolderWalker& tree, const Companion& companion)
{
    int fd = -1;
    const FolderWalker::Reach reach = tree.enter(companion.folder, &fd);
    if (reach != FolderWalker::Reach::Open)
        return fateOf(reach);
    // Not the file the scan judged if written, touched or replaced since.
    return CardFiles::deleteAppleDouble(fd, companion.name, &companion.stamp);
}

void count(Fate fate, Report& report)
{
    switch (fate) {
    case Fate::Deleted:
        ++report.deleted;
        break;
    case Fate::Gone:
        ++report.gone;
        break;
    case Fate::Changed:
        ++report.changed;
        break;
    case Fate::Failed:
        ++report.failed;
        break;
    }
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
            count(deleteCompanion(tree, companions[size_t(i)]), report);
            sink.setProgressbarValue(i);
        }
    } catch (const WorkStopped&) {
        report.stopped = true;
    }
    return report;
}

} // namespace DotFileCleaner
