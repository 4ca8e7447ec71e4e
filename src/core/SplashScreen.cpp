/*
 * Keeps the first picture that opens in a function-level static; without an AppState instance
 * nothing is opened and the cache stays empty.
 */
#include "core/SplashScreen.h"

#include "core/AppState.h"
#include "platform/PictureOpener.h"

#include <QDir>

PicturePtr SplashScreen()
{
    static PicturePtr cache;
    if (!cache) {
        if (const AppState* app = AppState::instance())
            cache = PictureOpener::open(QDir(app->getResourceFolder()).filePath(QStringLiteral("Splash Screen.png")));
    }
    return cache;
}
