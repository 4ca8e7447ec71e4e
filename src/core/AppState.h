#pragma once
// What the windows and their bases share through the application object, without knowing it:
// the state every window reads, and the few services they ask of it. App implements it; the
// windows sit below App and reach it only through here.
#include "core/Globals.h"
#include "model/ModelTypes.h"

#include <QList>
#include <QString>
#include <memory>

class PreferenceDocument;
class QPrinter;
class SharedMenus;

class AppState {
public:
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // The running application's state (nullptr before it exists and once it is going).
    static AppState* instance() { return s_instance; }

    // Shared state.
    QList<Globals::FrameDimension> frameSizeList; // built-in sizes, then custom ones
    QList<LayoutPtr> layouts;                     // shipped templates, then the user's
    PictureFramePtr targetFrame;                  // written only by setFrame
    bool useInches = true;                        // false: centimetres

    PreferenceDocument* prefs() const { return m_prefs.get(); }

    // Services of the application.
    virtual bool isQuitting() const = 0;
    // The frame the palettes work on, nullptr for none.
    virtual void setFrame(PictureFramePtr frame) = 0;
    // The one set of menus the document windows carry.
    virtual SharedMenus& menus() = 0;
    // A page setup in place: with show, the page setup dialog; without, only
    // when there is none yet.
    virtual bool doPageSetup(bool show) = 0;
    // The one printer, high resolution, full page; nullptr before any page setup.
    virtual QPrinter* getPrinter() const = 0;
    // Resources/ beside the program, else ../share/corvano/ when installed.
    virtual QString getResourceFolder() const = 0;
    // The user's templates' folder, made when missing; "" when it cannot be had.
    virtual QString getExternalLayoutFolder() const = 0;
    // Reread from the preferences: the unit, the frame sizes, the layout library.
    virtual void loadDefaults() = 0;
    virtual void loadFrameSizes() = 0;
    virtual void loadLayouts() = 0;

protected:
    AppState();
    virtual ~AppState();

    std::unique_ptr<PreferenceDocument> m_prefs;

private:
    static inline AppState* s_instance = nullptr;
};
