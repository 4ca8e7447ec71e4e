#include "core/AppState.h"

#include "core/PreferenceDocument.h"

AppState::AppState()
{
    s_instance = this;
}

AppState::~AppState()
{
    // The state members go after this body: nothing reaches them through instance() meanwhile.
    if (s_instance == this)
        s_instance = nullptr;
}
