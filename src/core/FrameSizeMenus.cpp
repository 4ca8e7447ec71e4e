#include "core/FrameSizeMenus.h"

#include "core/CreateFrameSizeMenuItem.h"
#include "core/FrameSizeMenuItem.h"
#include "core/Globals.h"

#include <QMenu>

namespace Globals {

QAction* addMenuItem(QMenu* menu, const QString& text)
{
    // A separator with text is drawn as a heading by some styles: "-" becomes a plain line.
    if (text == QStringLiteral("-"))
        return menu->addSeparator();
    // Named as its text, so a handler can tell the item by name: a platform
    // theme may add accelerator marks to the visible text.
    QAction* action = menu->addAction(text);
    action->setObjectName(text);
    return action;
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

// The user's own sizes first, a separator when there were any, then the built-in sizes.
template <typename AddSize, typename AddSeparator>
void addSizes(const QList<FrameDimension>& sizes, AddSize addSize, AddSeparator addSeparator)
{
    bool anyCustom = false;
    for (const FrameDimension& size : sizes) {
        if (!size.custom)
            continue;
        addSize(size);
        anyCustom = true;
    }
    if (anyCustom)
        addSeparator();
    for (const FrameDimension& size : sizes)
        if (!size.custom)
            addSize(size);
}

} // namespace

void buildFrameSizeMenu(const QList<FrameDimension>& sizes, QMenu* menu, bool withFullSize)
{
    removeEntries(menu);
    addSizes(
        sizes,
        [menu](const FrameDimension& size) {
            appendFrameSizeItem(menu, new FrameSizeMenuItem(size.width, size.height, menu));
        },
        [menu] { appendFrameSizeItem(menu, new FrameSizeMenuItem(QStringLiteral("-"), menu)); });
    appendFrameSizeItem(menu, new FrameSizeMenuItem(QStringLiteral("-"), menu));
    if (withFullSize)
        appendFrameSizeItem(menu, new FrameSizeMenuItem(QStringLiteral("Full Size"), menu));
    appendFrameSizeItem(menu, new FrameSizeMenuItem(QStringLiteral("Invert Size"), menu));
}

void buildCreateFrameSizeMenu(const QList<FrameDimension>& sizes, QMenu* menu, const PagePtr& page, double x, double y)
{
    removeEntries(menu);
    addSizes(
        sizes,
        [&](const FrameDimension& size) {
            menu->addAction(new CreateFrameSizeMenuItem(page, x, y, size.width, size.height, menu));
        },
        [menu] { addMenuItem(menu, QStringLiteral("-")); });
}

} // namespace Globals
