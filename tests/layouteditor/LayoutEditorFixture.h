/*
 * Gives each layout-editor test a fresh application setup and one shown editor window, then takes
 * it all down again. SetUp points the user data folder at a temporary directory and resets the
 * application. It gives the application an empty resource folder with a Layouts subfolder, and
 * only then loads preferences and paper sizes, so both come from those folders. TearDown deletes
 * every base window left on screen, resets the application and paper table, and puts back the Undo
 * and Redo texts and the saved environment value. The helpers drive the frame table as a user
 * would, through the open cell editor, and fail the test when the widget they need is missing.
 */
#pragma once
// A layout editor on the offscreen platform: inches, the built-in paper sizes,
// its own Resources and application-data folders, and a scripted dialog
// presenter that records every message and answers as told.
#include "app/App.h"
#include "app/CorvanoMenuBar.h"
#include "common/ScriptedDialogPresenter.h"
#include "core/BaseFloatingWindow.h"
#include "core/BaseWindow.h"
#include "core/Globals.h"
#include "core/PreferenceDocument.h"
#include "layouteditor/FrameCellDelegate.h"
#include "layouteditor/LayoutDisplay.h"
#include "layouteditor/LayoutWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class LayoutEditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = App::instance();
        ASSERT_NE(app, nullptr);
        // The old value is kept so TearDown can restore it. It is replaced before resetState and
        // loadPreferences so the application reads and writes its user data in the temporary
        // folder from the start.
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        app->resetState();
        app->setResourceFolder(m_resources.path());
        QDir(m_resources.path()).mkpath(QStringLiteral("Layouts"));
        app->loadPreferences();
        Globals::loadPaperSizes();
        window = new LayoutWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void TearDown() override
    {
        // Pointers are gathered first and deleted afterwards, because deleting one window can
        // delete another. A QPointer that has become null turns the later delete into a no-op.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<BaseWindow*>(w) || qobject_cast<BaseFloatingWindow*>(w))
                windows.append(w);
        }
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        app->setResourceFolder(QString());
        app->resetState();
        Globals::loadPaperSizes();
        // The editor may rename these actions while it is in front, so their plain texts are put
        // back for the next test.
        CorvanoMenuBar::instance().item(QStringLiteral("EditUndo"))->setText(QStringLiteral("&Undo"));
        CorvanoMenuBar::instance().item(QStringLiteral("EditRedo"))->setText(QStringLiteral("Redo"));
        qputenv("XDG_DATA_HOME", m_oldData);
    }

    // The user's layout folder, where saved templates are found at start-up.
    QString userLayout(const QString& name) const { return m_data.filePath(QStringLiteral("Corvano/Layouts/") + name); }
    // A file at the top of the temporary data folder, apart from the user's layout folder.
    QString dataFile(const QString& name) const { return m_data.filePath(name); }

    // Returns a marker text instead of empty bytes when the file cannot be opened, so a missing
    // file never compares equal to an expected empty or partial content.
    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    // Creates missing parent folders first. The ASSERT inside ends only this helper: a failed open
    // is reported as a test failure, but the caller carries on.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The field a frame cell is being edited in, nullptr when none is open.
    QLineEdit* cellEditor(LayoutWindow* w) const
    {
        // A closed editor lingers, hidden, until the event loop deletes it.
        const auto fields = w->FramesListbox()->viewport()->findChildren<QLineEdit*>(QStringLiteral("FrameCellEditor"));
        // Only a visible field counts, because a closed editor is still found among the children
        // until its deferred deletion runs.
        for (QLineEdit* field : fields) {
            if (field->isVisible())
                return field;
        }
        return nullptr;
    }
    // Types into the open cell as a user would (keys go through the cell's filter).
    void type(LayoutWindow* w, const QString& text)
    {
        QLineEdit* field = cellEditor(w);
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, text);
    }
    void key(LayoutWindow* w, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QLineEdit* field = cellEditor(w);
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, k, modifiers);
    }
    // "+" and then the four values typed with Tab between them, the edit ended.
    void addFrame(LayoutWindow* w, const QString& left, const QString& top, const QString& width, const QString& height)
    {
        // The + button opens the new row's Left cell, so typing starts there. Each Tab moves to
        // the next cell, and endCellEdit closes the fourth.
        w->AddButton()->click();
        type(w, left);
        key(w, Qt::Key_Tab);
        type(w, top);
        key(w, Qt::Key_Tab);
        type(w, width);
        key(w, Qt::Key_Tab);
        type(w, height);
        w->endCellEdit();
    }
    // Picks the first entry whose text starts with the prefix, so "ANSI A" matches whatever size
    // text follows it in the current unit.
    void choosePaper(LayoutWindow* w, const QString& prefix)
    {
        QComboBox* popup = w->PageSizePopup();
        for (int i = 0; i < popup->count(); ++i) {
            if (popup->itemText(i).startsWith(prefix)) {
                popup->setCurrentIndex(i);
                return;
            }
        }
        FAIL() << "no paper " << prefix.toStdString();
    }
    QStringList rowTexts(LayoutWindow* w, int row) const
    {
        QStringList texts;
        // Columns 0 to 3 are Left, Top, Width and Height as the table shows them.
        for (int c = 0; c < 4; ++c)
            texts << w->FramesListbox()->item(row, c)->text();
        return texts;
    }
    void triggerMenu(const char* name)
    {
        CorvanoMenuBar& bar = CorvanoMenuBar::instance();
        // Enabling is refreshed first, so the action's state reflects the window now in front
        // before it is checked and triggered.
        bar.updateEnabling();
        QAction* action = bar.item(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    void bringToFront(QWidget* w)
    {
        // Menu commands act on the active window, so the test waits until the window is really
        // active.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    App* app = nullptr;
    ScriptedDialogPresenter presenter;
    // A QPointer, because the window deletes itself on close and tests may delete it; it then
    // reads as null rather than dangling.
    QPointer<LayoutWindow> window;
    QTemporaryDir m_data;
    QTemporaryDir m_resources;
    QByteArray m_oldData;
};
