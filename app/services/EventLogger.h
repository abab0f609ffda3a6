#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

// The app's analytics facade: upper-case event names with parameters. This
// build sends events nowhere; a sink can be installed to watch them (a
// diagnostics view, or tests). Never hand it credentials.
class EventLogger
{
public:
    using Sink = std::function<void(const QString &name, const QVariantMap &parameters)>;

    // Always true: an event is never refused.
    static bool logEvent(const QString &name);
    static bool logEvent(const QString &name, const QVariantMap &parameters);

    // nullptr removes the sink. The sink runs on the thread that logs.
    static void setSink(Sink sink);
};
