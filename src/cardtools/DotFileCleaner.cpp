#include "cardtools/DotFileCleaner.h"

#include "cardtools/CardFiles.h"
#include "cardtools/CardToolSink.h"
#include "cardtools/WorkControl.h"

#include <vector>

namespace DotFileCleaner {

QByteArrayList scanDirectory(const QString& root, WorkControl& control, int* unreadableFolders)
{
    QByteArrayList files;
    std::vector<QByteArray> stack{CardFiles::encode(root)};
    while (!stack.empty()) {
        control.checkStop();
        const QByteArray folder = std::move(stack.back());
        stack.pop_back();
        bool ok = true;
        for (const CardFiles::Entry& entry : CardFiles::listFolder(folder, &ok)) {
            control.checkStop();
            const QByteArray path = CardFiles::join(folder, entry.name);
            if (entry.kind == CardFiles::Kind::Folder)
                stack.push_back(path);
            else if (entry.kind == CardFiles::Kind::File && entry.name.startsWith("._") && entry.name.size() > 2
                     && CardFiles::isAppleDouble(path))
                files.append(path);
        }
        if (!ok && unreadableFolders)
            ++*unreadableFolders;
    }
    return files;
}

Report run(const QString& root, WorkControl& control, CardToolSink& sink)
{
    Report report;
    try {
        const QByteArrayList files = scanDirectory(root, control, &report.unreadableFolders);
        report.found = int(files.size());
        const int k = report.found - 1;
        sink.setProgressLabel(QStringLiteral("Deleting files..."));
        sink.setProgressbarMaximum(k);
        for (int i = 0; i <= k; ++i) {
            control.checkStop();
            if (CardFiles::deleteAppleDouble(files[i]))
                ++report.deleted;
            else
                ++report.failed;
            sink.setProgressbarValue(i);
        }
    } catch (const WorkStopped&) {
        report.stopped = true;
    }
    return report;
}

} // namespace DotFileCleaner
