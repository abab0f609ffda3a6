#include "app/services/history/GpsDataEntity.h"

#include "platform/codec/Json.h"

#include <QLocale>

#include <cmath>

std::shared_ptr<GpsDataEntity> GpsDataEntity::initWithData(const QByteArray &data)
{
    const std::optional<QVariant> document = platform::Json::parse(data);
    if (!document || document->typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap object = document->toMap();
    const QVariant points = object.value(QStringLiteral("gpsData"));
    if (points.typeId() != QMetaType::QVariantList)
        return nullptr; // "gpsData" is required

    auto entity = std::make_shared<GpsDataEntity>();
    const QVariant name = object.value(QStringLiteral("gpsName"));
    // A name that is not text is no name; the log store reads such a
    // document too, so it is not refused here.
    if (name.typeId() == QMetaType::QString)
        entity->gpsName = name.toString();
    for (const QVariant &item : points.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            return nullptr;
        std::optional<GpsPointEntity> point = GpsPointEntity::fromJSONObject(item.toMap());
        if (!point)
            return nullptr;
        entity->gpsData.append(std::make_shared<GpsPointEntity>(*point));
    }
    return entity;
}

namespace {

// The route document is written directly rather than through a tree of
// variants and the general JSON writer: a route has a point a second, and
// building, sorting and formatting a map per point cost more than the rest
// of the whole run. The text reads back to the very same values.
class RouteWriter
{
public:
    explicit RouteWriter(QByteArray &out)
        : m_out(out)
    {
    }

    // Starts the next member of the current object.
    void key(const char *name)
    {
        if (!m_firstMember)
            m_out += ',';
        m_firstMember = false;
        m_out += '"';
        m_out += name;
        m_out += "\":";
    }
    void beginObject()
    {
        m_out += '{';
        m_firstMember = true;
    }
    void endObject() { m_out += '}'; }

    // false for NaN and infinity, which JSON cannot hold.
    bool number(const char *name, const std::optional<double> &value)
    {
        if (!value)
            return true;
        if (!std::isfinite(*value))
            return false;
        key(name);
        // Whole numbers within the exact range of a double are written as
        // integers, as the general writer does; the rest in the shortest form
        // that reads back to the same double.
        constexpr double kExactIntegerLimit = 9007199254740992.0; // 2^53
        if (std::trunc(*value) == *value && std::fabs(*value) < kExactIntegerLimit)
            m_out += QByteArray::number(static_cast<qint64>(*value));
        else
            m_out += QByteArray::number(*value, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    void integer(const char *name, const std::optional<qint64> &value)
    {
        if (!value)
            return;
        key(name);
        m_out += QByteArray::number(*value);
    }
    void string(const char *name, const QString &text)
    {
        key(name);
        m_out += '"';
        for (const char c : text.toUtf8()) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (byte < 0x20) {
                m_out += QByteArray("\\u00") + QByteArray::number(byte, 16).rightJustified(2, '0');
            } else {
                m_out += c;
            }
        }
        m_out += '"';
    }

private:
    QByteArray &m_out;
    bool m_firstMember = true;
};

bool writePoint(RouteWriter &writer, const GpsPointEntity &point)
{
    writer.beginObject();
    // JSON has no unsigned 64-bit numbers beyond INT64_MAX; statuses are small.
    writer.integer("gpsStatus",
                   point.gpsStatus ? std::optional<qint64>(static_cast<qint64>(*point.gpsStatus)) : std::nullopt);
    writer.integer("exerciseType", point.exerciseType);
    const bool finite = writer.number("timeOffset", point.timeOffset) && writer.number("timeStamp", point.timeStamp)
        && writer.number("longitude", point.longitude) && writer.number("latitude", point.latitude)
        && writer.number("speed", point.speed) && writer.number("course", point.course)
        && writer.number("altitude", point.altitude)
        && writer.number("horizontalAccuracy", point.horizontalAccuracy)
        && writer.number("verticalAccuracy", point.verticalAccuracy);
    writer.endObject();
    return finite;
}

} // namespace

std::optional<QByteArray> GpsDataEntity::toJSONData() const
{
    QByteArray json;
    // About 230 bytes a point.
    json.reserve(32 + gpsData.size() * 256);
    RouteWriter writer(json);
    writer.beginObject();
    if (gpsName)
        writer.string("gpsName", *gpsName);
    writer.key("gpsData");
    json += '[';
    bool first = true;
    for (const auto &point : gpsData) {
        if (!point)
            continue;
        if (!first)
            json += ',';
        first = false;
        RouteWriter pointWriter(json);
        if (!writePoint(pointWriter, *point))
            return std::nullopt;
    }
    json += ']';
    writer.endObject();
    return json;
}
