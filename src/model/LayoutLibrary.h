#pragma once
// The library of page templates: the layouts read from the layout folders, in the order the
// layout lists show them (the shipped folder first, then the user's, each by file name).
#include "model/ModelTypes.h"

#include <QList>
#include <QString>

class LayoutLibrary {
public:
    // Fills layouts, which the caller keeps.
    explicit LayoutLibrary(QList<LayoutPtr>& layouts) : m_layouts(layouts) {}

    // Adds the layout of text when it is a valid layout; false when it is not.
    bool add(const QString& text);
    // Adds every valid layout file of folder, by file name; other files are left alone.
    void scanFolder(const QString& folder);

private:
    QList<LayoutPtr>& m_layouts;
};
