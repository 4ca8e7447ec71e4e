#include "core/FrameSizeMenus.h"

#include "core/Globals.h"
#include "model/CreateFrameSizeMenuItem.h"
#include "model/FrameSizeMenuItem.h"

#include <QMenu>

namespace Globals {

QAction* addMenuItem(QMenu* menu, const QString& text)
{
    // A separator with text is drawn as a heading by some styles: "-" becomes a plain line.
    if (text == QStringLiteral("-"))
        return menu->addSeparator();
    return menu->addAction(text);
}

QMenu* addSubMenu(QMenu* menu, const QString& text)
{
    return menu->addMenu(text);
}

namespace {

void removeEntries(QMenu* menu)
{
    const QList<QAction*> entries = menu->actions();
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        QAction* entry = entries.at(i);
        menu->removeAction(entry);
        if (entry->parent() == menu)
            entry->deleteLater();
    }
}

void appendFrameSizeItem(QMenu* menu, FrameSizeMenuItem* item)
{
    menu->addAction(item);
    // The items enable themselves from the target frame each time the menu opens.
    QObject::connect(menu, &QMenu::aboutToShow, item, &FrameSizeMenuItem::enableMenu);
    item->enableMenu();
}

} // namespace

void buildFrameSizeMenu(const QList<FrameDimension>& sizes, QMenu* menu, bool withFullSize)
{
    removeEntries(menu);
    bool anyCustom = false;
    for (const FrameDimension& size : sizes) {
        if (!size.custom)
            continue;
        appendFrameSizeItem(menu, new FrameSizeMenuItem(size.width, size.height, menu));
        anyCustom = true;
    }
    if (anyCustom)
        appendFrameSizeItem(menu, new FrameSizeMenuItem(QStringLiteral("-"), menu));
    for (const FrameDimension& size : sizes)
        if (!size.custom)
            appendFrameSizeItem(menu, new FrameSizeMenuItem(size.width, size.height, menu));
    appendFrameSizeItem(menu, new FrameSizeMenuItem(QStringLiteral("-"), menu));
    if (withFullSize)
        appendFrameSizeItem(menu, new FrameSizeMenuItem(QStringLiteral("Full Size"), menu));
    appendFrameSizeItem(menu, new FrameSizeMenuItem(QStringLiteral("Invert Size"), menu));
}

void buildCreateFrameSizeMenu(const QList<FrameDimension>& sizes, QMenu* menu, const PagePtr& page, double x,
                              double y)
{
    removeEntries(menu);
    bool anyCustom = false;
    for (const FrameDimension& size : sizes) {
        if (!size.custom)
            continue;
        menu->addAction(new CreateFrameSizeMenuItem(page, x, y, size.width, size.height, menu));
        anyCustom = true;
    }
    if (anyCustom)
        addMenuItem(menu, QStringLiteral("-"));
    for (const FrameDimension& size : sizes)
        if (!size.custom)
            menu->addAction(new CreateFrameSizeMenuItem(page, x, y, size.width, size.height, menu));
}

} // namespace Globals
