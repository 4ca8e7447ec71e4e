#include "core/App.h"

#include <QStringList>

int main(int argc, char** argv)
{
    App app(argc, argv);
    try {
        if (!app.open())
            return 1;
        app.activate();
        // Files handed over by the desktop arrive as paths on the command line.
        const QStringList arguments = QCoreApplication::arguments().mid(1);
        for (const QString& path : arguments)
            app.openDocument(path);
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
