#pragma once
// The application with a preferences store of its own in a fresh data folder,
// a store that counts its writes, the paper and frame tables built from it,
// and a scripted dialog presenter.
#include "app/App.h"
#include "common/ScriptedDialogPresenter.h"
#include "core/Globals.h"
#include "core/PreferenceDocument.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Counts the times the file is written; can be made to fail like a full disk.
class CountingPreferences : public PreferenceDocument {
public:
    CountingPreferences() : PreferenceDocument(QStringLiteral("Corvano"), QStringLiteral("app"), App::getLastLayout())
    {
    }
    bool savePreferences() override
    {
        ++saves;
        return PreferenceDocument::savePreferences();
    }
    int saves = 0;
};

class DialogsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        app = App::instance();
        app->resetState();
        // Windows come and go here without a main loop to end.
        app->setQuitOnLastWindowClosed(false);
        auto store = std::make_unique<CountingPreferences>();
        prefs = store.get();
        app->setPreferenceDocument(std::move(store));
        app->loadDefaults();
        Globals::loadPaperSizes();
        app->loadFrameSizes();
        presenter = std::make_unique<ScriptedDialogPresenter>();
    }

    void TearDown() override
    {
        presenter.reset();
        app->resetState();
        Globals::loadPaperSizes();
        qputenv("XDG_DATA_HOME", m_oldData);
    }

    // Writes a value as an earlier session would have, counting no write of the test's.
    void store(const QString& key, const QString& value)
    {
        prefs->setPreference(key, value, false);
        ASSERT_TRUE(prefs->savePreferences());
        prefs->saves = 0;
    }

    // A click in the middle of a row, as a user makes it.
    static void clickAt(QAbstractItemView* view, const QModelIndex& index,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
    }

    App* app = nullptr;
    CountingPreferences* prefs = nullptr;
    std::unique_ptr<ScriptedDialogPresenter> presenter;
    QTemporaryDir m_data;
    QByteArray m_oldData;
};
