// A program that dies of an uncaught exception, for the test of the
// security log's crash record. "terminate": thrown on the main thread
// outside any event; "event": thrown from an event handler inside the
// application's event loop.

#include "app/program/startup/KovaApplication.h"
#include "app/program/startup/UncaughtExceptionLog.h"

#include <QEvent>
#include <QTimer>

#include <cstring>
#include <stdexcept>

namespace {

class ThrowingObject : public QObject
{
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("thrown from an event handler");
        return QObject::event(event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    KovaApplication app(argc, argv);
    UncaughtExceptionLog::installTerminateHandler();
    if (argc > 1 && std::strcmp(argv[1], "event") == 0) {
        ThrowingObject target;
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        return app.exec();
    }
    throw std::logic_error("thrown outside the event loop");
}
