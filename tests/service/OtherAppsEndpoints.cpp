/*
 * Answers app-list, store-lookup and artwork requests from scripted data, so a test can steer what
 * the client sees. The setters and the request path meet in one State, guarded by its mutex
 * because requests arrive on server threads. answerFor() returns nullopt for a request it doesn't
 * recognise; install() puts it in front of an optional next handler and ends with a 404. The
 * installed handler shares ownership of State, so it keeps working after the OtherAppsEndpoints
 * object is gone.
 */
#include "tests/service/OtherAppsEndpoints.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

namespace kova::test {

// port and artwork stay fixed once the constructor has set them, so lookupHost() reads port
// without the mutex. The scripted members change during a test and are touched under it.
struct OtherAppsEndpoints::State
{
    QMutex mutex;
    quint16 port = 0;
    QVariant appList;
    QHash<QString, QVariant> lookups;
    QSet<QString> held;
    QSet<QString> failing;
    QByteArray artwork;
};

namespace {

// An app icon: a rounded square in `color` with a white running track on
// it; the middle of the track shows the square's colour.
QByteArray pngOf(const QColor &color)
{
    QImage image(100, 100, QImage::Format_ARGB32);
    // QImage leaves its pixels uninitialised, so without this fill the corners outside the rounded
    // square would hold garbage.
    image.fill(Qt::transparent);
    {
        // The painter's scope ends before image.save(), since painting must be finished before the
        // image is read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(0, 0, 100, 100), 22, 22);
        painter.setPen(QPen(Qt::white, 7));
        painter.setBrush(Qt::NoBrush);
        // The 7-wide pen is centred on the outline: the top band covers y 28.5 to 35.5 and the
        // bottom one 64.5 to 71.5, so the pixel at (50, 50) keeps `color`.
        painter.drawRoundedRect(QRectF(20, 32, 60, 36), 18, 18);
        painter.setPen(QPen(QColor(255, 255, 255, 150), 3));
        painter.drawLine(QPointF(50, 20), QPointF(50, 32));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

OtherAppsEndpoints::OtherAppsEndpoints(const LocalService &service)
    : d(std::make_shared<State>())
{
    d->port = service.port();
    d->artwork = pngOf(artworkColor());
    d->appList = appListAnswer({app(QStringLiteral("101"), QStringLiteral("Movara Races"),
                                    QStringLiteral("Find a race near you and sign up in a few taps.")),
                                app(QStringLiteral("202"), QStringLiteral("Movara Ride"),
                                    QStringLiteral("Track your rides and share them with friends."))});
}

OtherAppsEndpoints::~OtherAppsEndpoints() = default;

QString OtherAppsEndpoints::lookupHost() const
{
    return QStringLiteral("localhost:%1").arg(d->port);
}

QString OtherAppsEndpoints::artworkUrl(const QString &name) const
{
    return QStringLiteral("https://%1/artwork/%2.png").arg(lookupHost(), name);
}

void OtherAppsEndpoints::setAppListAnswer(const QVariant &answer)
{
    QMutexLocker lock(&d->mutex);
    d->appList = answer;
}

QVariantMap OtherAppsEndpoints::appListAnswer(const QVariantList &apps)
{
    return {{QStringLiteral("success"), true},
            {QStringLiteral("results"), QVariantMap{{QStringLiteral("linkedAppInfo"), apps}}}};
}

QVariantMap OtherAppsEndpoints::app(const QString &id, const QString &name, const QString &summary)
{
    return {{QStringLiteral("appID"), id}, {QStringLiteral("appName"), name}, {QStringLiteral("appShortDesc"), summary}};
}

void OtherAppsEndpoints::setLookupAnswer(const QString &id, const QVariant &answer)
{
    QMutexLocker lock(&d->mutex);
    d->lookups.insert(id, answer);
}

QVariantMap OtherAppsEndpoints::lookupAnswer(const QString &trackViewUrl, const QString &artworkUrl)
{
    return {{QStringLiteral("resultCount"), 1},
            {QStringLiteral("results"), QVariantList{QVariantMap{{QStringLiteral("trackViewUrl"), trackViewUrl},
                                                                 {QStringLiteral("artworkUrl100"), artworkUrl}}}}};
}

// A mark stays set for the life of State and is read when the lookup is answered, so set it before
// the request it should affect.
void OtherAppsEndpoints::holdLookup(const QString &id)
{
    QMutexLocker lock(&d->mutex);
    d->held.insert(id);
}

void OtherAppsEndpoints::failLookup(const QString &id)
{
    QMutexLocker lock(&d->mutex);
    d->failing.insert(id);
}

std::optional<ScriptedAnswer> OtherAppsEndpoints::answer(const RecordedRequest &request)
{
    return answerFor(*d, request);
}

// Static, with State passed in, so install()'s handler needs no live object. nullopt leaves the
// request to the next handler, while a 404 or 500 is a final answer that keeps the next handler
// from running.
std::optional<ScriptedAnswer> OtherAppsEndpoints::answerFor(State &state, const RecordedRequest &request)
{
    if (request.method != QLatin1String("GET"))
        return std::nullopt;
    QMutexLocker lock(&state.mutex);
    if (request.path == QLatin1String("/misc")) {
        if (request.queryValue(QStringLiteral("action")) != QLatin1String("getMovaraiTunesAppData"))
            return std::nullopt;
        return ScriptedAnswer::json(state.appList);
    }
    const bool atLookupHost = request.host.startsWith(QLatin1String("localhost"));
    if (request.path == QLatin1String("/lookup")) {
        if (!atLookupHost)
            return ScriptedAnswer::json(QVariantMap{}, 404);
        const QString id = request.queryValue(QStringLiteral("id"));
        // Checked first, so an id marked both failing and held gets the 500 and doesn't reach the
        // line that sets hold.
        if (state.failing.contains(id))
            return ScriptedAnswer::json(QVariantMap{}, 500);
        ScriptedAnswer answer = ScriptedAnswer::json(
            state.lookups.value(id, QVariantMap{{QStringLiteral("resultCount"), 0},
                                                {QStringLiteral("results"), QVariantList{}}}));
        answer.hold = state.held.contains(id);
        return answer;
    }
    if (request.path.startsWith(QLatin1String("/artwork/"))) {
        if (!atLookupHost)
            return ScriptedAnswer::json(QVariantMap{}, 404);
        // The name in the path is ignored: "/artwork/a.png" and "/artwork/b.png" return the same
        // bytes.
        return ScriptedAnswer::text(state.artwork, 200, QStringLiteral("image/png"));
    }
    return std::nullopt;
}

void OtherAppsEndpoints::install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next)
{
    service.setHandler([state = d, next = std::move(next)](const RecordedRequest &request) {
        // answerFor() has released the mutex by the time next runs, so next may call this object's
        // setters without deadlocking.
        if (auto mine = answerFor(*state, request))
            return *mine;
        if (next)
            return next(request);
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
    });
}

} // namespace kova::test
