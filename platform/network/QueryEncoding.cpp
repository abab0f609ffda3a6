/*
 * Turns nested parameters into form text in two steps. flatten() walks the dictionary recursively
 * into an ordered list of pairs, and encode() escapes and joins them. The pairs stay unescaped in
 * between, so multipart fields can use them directly.
 */
#include "platform/network/QueryEncoding.h"

#include "platform/codec/Json.h"

#include <QLocale>
#include <QUrl>

namespace platform::QueryEncoding {

namespace {

QString scalarText(const QVariant &value)
{
    // A null string marks a name without value; empty text is not null and still gets its "=".
    if (!value.isValid() || Json::isNull(value))
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

void flattenInto(Pairs &pairs, const QString &name, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        // {"ids": [1, 2], "user": {"name": "x"}} gives ids[]=1, ids[]=2, user[name]=x. An empty
        // dictionary or list adds no pair.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            flattenInto(pairs, name.isEmpty() ? it.key() : name + u'[' + it.key() + u']', it.value());
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        for (const QVariant &element : value.toList())
            flattenInto(pairs, name + QStringLiteral("[]"), element);
        return;
    default:
        pairs.append({name, scalarText(value)});
    }
}

} // namespace

Pairs flatten(const QVariantMap &parameters)
{
    Pairs pairs;
    // The empty name makes top-level keys appear without brackets.
    flattenInto(pairs, QString(), parameters);
    return pairs;
}

QString encode(const Pairs &pairs)
{
    QStringList parts;
    parts.reserve(pairs.size());
    for (const auto &pair : pairs) {
        QString part = QString::fromLatin1(QUrl::toPercentEncoding(pair.first));
        if (!pair.second.isNull())
            part += u'=' + QString::fromLatin1(QUrl::toPercentEncoding(pair.second));
        parts.append(part);
    }
    return parts.join(u'&');
}

} // namespace platform::QueryEncoding
