// The General panel (default paper size, unit) and Save, which stores every
// setting of the dialog at once.
#include "dialogs/PreferenceWindow.h"

#include "core/AppState.h"
#include "core/GUDialogs.h"
#include "core/Globals.h"
#include "core/PreferenceDocument.h"
#include "core/PreferenceKeys.h"
#include "platform/NumberText.h"

#include <QComboBox>

namespace {

QString storedPreference(const char* key)
{
    const AppState* app = AppState::instance();
    return app && app->prefs() ? app->prefs()->getPreference(QLatin1String(key)) : QString();
}

} // namespace

void PreferenceWindow::loadPaperSizes()
{
    Globals::loadValidPaperSizesPopup(m_psDefaultPopup);
    const int row = Globals::findPaperRow(m_psDefaultPopup, storedPreference(PreferenceKeys::kDefaultPaperSize));
    m_psDefaultPopup->setCurrentIndex(row >= 0 ? row : (m_psDefaultPopup->count() > 0 ? 0 : -1));
}

void PreferenceWindow::loadDefaults()
{
    // The application takes every unit but 0 for centimetres; the popup shows it so.
    m_measurementDefaultPopup->setCurrentIndex(Val(storedPreference(PreferenceKeys::kMeasurementUnit)) == 0 ? 0 : 1);
}

QString PreferenceWindow::convertValueToString(double value)
{
    return Format(useInches() ? value : Globals::inchesToCm(value), QStringLiteral("0.00"));
}

void PreferenceWindow::SaveButton_Action()
{
    AppState* app = AppState::instance();
    PreferenceDocument* prefs = app ? app->prefs() : nullptr;
    if (!prefs)
        return;
    const QList<QPair<QString, QString>> values = {
        {QLatin1String(PreferenceKeys::kCustomFrameSizes), getFrameSizes()},
        {QLatin1String(PreferenceKeys::kCustomPaperSizes), getPageSizes()},
        {QLatin1String(PreferenceKeys::kDefaultPaperSize), m_psDefaultPopup->currentText()},
        {QLatin1String(PreferenceKeys::kMeasurementUnit), QString::number(m_measurementDefaultPopup->currentIndex())},
    };
    QStringList before;
    for (const auto& [key, value] : values) {
        before.append(prefs->getPreference(key));
        prefs->setPreference(key, value, false);
    }
    // One write for all four.
    if (!prefs->savePreferences()) {
        // The settings in use stay those of the file; the user may try again or cancel.
        for (int i = 0; i < values.size(); ++i)
            prefs->setPreference(values[i].first, before[i], false);
        GUDialogs::showError(QStringLiteral("The preferences could not be saved."), prefs->lastError());
        return;
    }
    Globals::loadPaperSizes();
    app->loadFrameSizes();
    app->loadDefaults();
    accept();
}
