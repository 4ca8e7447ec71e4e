// CorvanoWindow's place on the screen: the content area as the stored window
// position gives it, and the commands that remember and reset that position.
#include "mainwindow/CorvanoWindow.h"

#include "core/AppState.h"
#include "core/GUDialogs.h"
#include "core/PreferenceDocument.h"
#include "core/PreferenceKeys.h"
#include "core/WindowPosition.h"

#include <QPoint>

// The content widget's top-left corner in global screen coordinates, paired with its size, so the
// rectangle covers the area below the menu bar rather than the whole window.
QRect CorvanoWindow::contentBounds() const
{
    return QRect(m_content->mapToGlobal(QPoint(0, 0)), m_content->size());
}

void CorvanoWindow::setContentBounds(const QRect& bounds)
{
    // The top edge rises by the menu bar's height so that the area below the bar lands on bounds:
    // bounds with top 100 and a 22-pixel bar give the window a top of 78, 22 pixels taller.
    const int bar = menuBarHeight();
    setGeometry(bounds.adjusted(0, -bar, 0, 0));
}

QString CorvanoWindow::positionText(const QRect& bounds)
{
    return WindowPosition::encode(bounds);
}

void CorvanoWindow::rememberPosition()
{
    AppState* app = AppState::instance();
    if (!app || !app->prefs())
        return;
    // The content rectangle, not the window's geometry, is stored; on failure the preference
    // document's lastError supplies the explanation.
    if (!app->prefs()->setPreference(QLatin1String(PreferenceKeys::kWindowPosition), positionText(contentBounds()),
                                     true)) {
        GUDialogs::showError(QStringLiteral("The window position could not be saved."), app->prefs()->lastError());
        return;
    }
    // The success notice goes through the same showError call, as a headline with an explanation.
    GUDialogs::showError(QStringLiteral("Default first window position saved."),
                         QStringLiteral("When you start Corvano, the first window will open in this position."));
}

void CorvanoWindow::resetPosition()
{
    AppState* app = AppState::instance();
    // Without the app state or its preferences the command does nothing and shows nothing.
    if (!app || !app->prefs())
        return;
    // Resetting stores an empty text under the same key.
    if (!app->prefs()->setPreference(QLatin1String(PreferenceKeys::kWindowPosition), QString(), true)) {
        GUDialogs::showError(QStringLiteral("The window position could not be reset."), app->prefs()->lastError());
        return;
    }
    GUDialogs::showError(QStringLiteral("Default first window position reset."), QString());
}
