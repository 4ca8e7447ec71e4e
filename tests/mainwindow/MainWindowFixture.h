#pragma once
// A main window on the offscreen platform with two known templates, inches,
// and a scripted dialog presenter that answers every question.
#include "app/App.h"
#include "common/ScriptedDialogPresenter.h"
#include "core/Globals.h"
#include "core/PreferenceDocument.h"
#include "core/PreferenceKeys.h"
#include "mainwindow/CorvanoWindow.h"
#include "model/Layout.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "pageview/PageDisplay.h"
#include "platform/Picture.h"

#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = App::instance();
        ASSERT_NE(app, nullptr);
        if (!app->prefs())
            app->loadPreferences();
        app->useInches = true;
        app->prefs()->setPreference(QLatin1String(PreferenceKeys::kDefaultPaperSize), QString(), false);
        Globals::loadPaperSizes();
        // Two templates on ANSI A (the first row of the sorted popup), one on ISO A4.
        app->layouts = {
            std::make_shared<Layout>(QStringLiteral("NATwo Up\rPW8.5\rPH11\r"
                                                    "LO1.00 1.00 6.50 4.00\rLO1.00 6.00 6.50 4.00")),
            std::make_shared<Layout>(QStringLiteral("NAA4 One\rPW8.3\rPH11.7\rLO1.00 1.00 6.00 9.00")),
            std::make_shared<Layout>(QStringLiteral("NAOne Up\rPW8.5\rPH11\rLO0.50 0.50 7.50 5.00")),
        };
        app->frameSizeList = {{5, 3, false}, {4, 4, false}, {6, 4, false}, {7, 5, false}, {8, 10, false}};
        presenter = std::make_unique<ScriptedDialogPresenter>();
        window = new CorvanoWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }

    void TearDown() override
    {
        if (window) {
            presenter->messageAnswers = {0, 0, 0};
            window->close();
            delete window.data();
        }
        app->setFrame(nullptr);
        app->layouts.clear();
        app->useInches = true;
        presenter.reset();
    }

    // Selects the popup row of the paper whose name starts so, as a user would.
    void choosePaper(const QString& name)
    {
        QComboBox* popup = window->PageSizePopup();
        for (int row = 0; row < popup->count(); ++row) {
            if (popup->itemText(row).startsWith(name + QStringLiteral(" - "))) {
                popup->setCurrentIndex(row);
                return;
            }
        }
        FAIL() << "no paper " << name.toStdString();
    }

    PagePtr page(int index) const { return window->Display()->getPages().at(index); }
    PictureFramePtr frame(int pageIndex, int frameIndex) const { return page(pageIndex)->frames.at(frameIndex); }

    static PicturePtr solidPhoto(const QColor& color, int width = 400, int height = 300)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        return Picture::fromImage(image);
    }

    // Places a photo the way Edit > Paste does: on the selected frame, from the clipboard.
    void pastePhoto(const PictureFramePtr& target, const QImage& image);

    App* app = nullptr;
    std::unique_ptr<ScriptedDialogPresenter> presenter;
    QPointer<CorvanoWindow> window;
};
