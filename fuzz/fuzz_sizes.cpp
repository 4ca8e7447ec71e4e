// The stored custom paper sizes (Base64 records joined by blanks) and custom
// frame sizes ("width height" entries joined by commas), as read from the
// preferences, with the labels and menus the program builds from them.
// The first byte picks which parser gets the rest.
#include "FuzzSupport.h"

#include "app/App.h"
#include "core/FrameSizeMenus.h"
#include "core/Globals.h"
#include "model/FreeFormPage.h"
#include "model/Layout.h"
#include "model/PageSizeTag.h"
#include "platform/NumberText.h"

#include <QMenu>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data + 1, size - 1));
    App::instance()->useInches = (data[0] & 2) == 0;
    if (data[0] & 1) {
        const QList<PageSizeTagPtr> tags = PageSizeTag::listFromStored(text);
        for (const PageSizeTagPtr& tag : tags) {
            // A record encodes to text that decodes to the same record.
            PageSizeTag back;
            if (!back.decode(tag->encode()) || back.name != tag->name || back.custom != tag->custom)
                abort();
            (void)tag->isPage(tag->width, tag->height);
            (void)Globals::formatLabel(tag->width, tag->height, true);
        }
        PageSizeTag single;
        (void)single.decode(text);
        (void)Globals::formatLabel(single.width, single.height, false);
    } else {
        const QList<Globals::FrameDimension> sizes = Globals::parseCustomFrameSizes(text);
        QMenu menu;
        Globals::buildFrameSizeMenu(sizes, &menu, true);
        // "Create Frame" on a free-form page makes a frame of each size.
        FuzzHost host;
        const Layout layout(QStringLiteral("NAfuzz\rPW2\rPH2"));
        auto page = std::make_shared<FreeFormPage>(&host, layout);
        host.addPage(page);
        QMenu create;
        Globals::buildCreateFrameSizeMenu(sizes, &create, page, 0.5, 0.5);
        const QList<QAction*> actions = create.actions();
        for (int i = 0; i < actions.size() && i < 4; ++i)
            actions[i]->trigger();
    }
    return 0;
}
