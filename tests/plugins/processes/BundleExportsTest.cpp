// What the bundle files show the outside, read by the system's own tool.
#include "pluginhost/PluginHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(BundleExports, BundlesExportOnlyTheirEntryRoutine)
{
    // The bundles are looked for in the plugins folder next to the test program.
    const QString plugins = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins"));
    for (const QString& bundle : PluginHost::bundleNames()) {
        QProcess nm;
        // nm -D --defined-only lists the dynamic symbols each bundle defines. The last field of
        // each non-empty line is the symbol name, after the address and type.
        nm.start(QStringLiteral("nm"),
                 {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                  QDir(plugins).filePath(bundle + QStringLiteral(".so"))});
        ASSERT_TRUE(nm.waitForFinished(30000));
        ASSERT_EQ(nm.exitCode(), 0) << bundle.toStdString();
        QStringList symbols;
        for (const QByteArray& line : nm.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                symbols << QString::fromLatin1(line.split(' ').last());
        // Each bundle must define exactly one symbol, its entry routine.
        EXPECT_EQ(symbols, QStringList{QStringLiteral("corvano_plugin_main")}) << bundle.toStdString();
    }
}

} // namespace
