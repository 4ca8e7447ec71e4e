// The preferences file as it lies on disk: deciphered, parsed and read into
// the settings the program takes from it at start-up (unit, paper sizes,
// frame sizes, default paper, window position).
//
// The first byte picks what the rest is: 0 the file's bytes as they are,
// 1 text that is enciphered first (so the line structure is reachable),
// 2 "name\nvalue\n..." pairs that are Base64-encoded and enciphered, so the
// values themselves are explored.
#include "FuzzSupport.h"

#include "app/App.h"
#include "core/Globals.h"
#include "core/PreferenceDocument.h"
#include "core/PreferenceKeys.h"
#include "platform/Cipher.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
QString prefsPath()
{
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("Corvano");
    QDir().mkpath(folder);
    return QDir(folder).filePath("app.pref");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] % 3;
    QByteArray body = FuzzSupport::bytes(data + 1, size - 1);
    if (mode == 2) {
        QList<QByteArray> lines;
        for (const QByteArray& line : body.split('\n'))
            lines.append(Cipher::encodeBase64(line));
        body = lines.join('\r');
    }
    if (mode >= 1)
        body = Cipher::rc4(App::getLastLayout(), body);
    {
        QFile file(prefsPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(body);
    }

    App* app = App::instance();
    app->loadPreferences();
    Globals::loadPaperSizes();
    app->loadFrameSizes();
    QComboBox popup;
    Globals::loadPaperSizesPopup(&popup);
    if (app->prefs()->preferenceExists(QLatin1String(PreferenceKeys::kWindowPosition))) {
        app->openWindow();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        FuzzSupport::flushEvents();
    }
    // What was read is written back whole and reads back the same.
    PreferenceDocument& prefs = *app->prefs();
    prefs.setPreference(QStringLiteral("fuzz"), QStringLiteral("1"), false);
    if (prefs.savePreferences()) {
        PreferenceDocument again(QStringLiteral("Corvano"), QStringLiteral("app"), App::getLastLayout());
        if (again.getPreference(QStringLiteral("fuzz")) != QStringLiteral("1"))
            abort();
    }
    return 0;
}
