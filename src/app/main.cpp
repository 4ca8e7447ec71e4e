#include "app/App.h"

#include <QStringList>

int main(int argc, char** argv)
{
    App::prepareProcess();
    App app(argc, argv);
    try {
        // Files handed over by the desktop arrive as paths on the command line.
        if (!app.start(QCoreApplication::arguments().mid(1)))
            return 1;
        QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app, [&app](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && !app.isQuitting())
                app.activate();
        });
        const int status = app.exec();
        return app.failed() ? 1 : status;
    } catch (...) {
        app.unhandledException(QString());
        return 1;
    }
}
