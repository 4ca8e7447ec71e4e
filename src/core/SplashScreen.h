#pragma once
// The about window's picture, "Splash Screen.png" of the Resources folder.
#include "platform/Picture.h"

// The picture, kept once it has loaded; nullptr while it cannot be read, and
// the next call tries again.
PicturePtr SplashScreen();
