#include "core/SplashScreen.h"

#include "app/App.h"
#include "platform/PictureOpener.h"

#include <QDir>

PicturePtr SplashScreen()
{
    static PicturePtr cache;
    if (!cache) {
        if (const App* app = App::instance())
            cache = PictureOpener::open(QDir(app->getResourceFolder()).filePath(QStringLiteral("Splash Screen.png")));
    }
    return cache;
}
