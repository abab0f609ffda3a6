/*
 * Keeps header fields in a list and checks each one on its way in. fromVariantMap() and merge()
 * both add fields through setValue(), so its checks hold for every stored field, and indexOf()
 * gives the case-insensitive lookup that keeps names unique. Since an empty value removes its
 * field, no stored value is empty.
 */
#include "platform/network/HttpHeaderFields.h"

#include "platform/network/NetworkLogging.h"

namespace platform {

namespace {

// RFC 9110 token characters: visible ASCII except the separators
// "(),/:;<=>?@[\]{} and the double quote.
bool isTokenChar(QChar c)
{
    const char16_t u = c.unicode();
    // Leaves 0x21 to 0x7e for the switch; spaces, control characters and non-ASCII text end here.
    if (u > 0x7e || u <= 0x20)
        return false;
    switch (u) {
    case u'"': case u'(': case u')': case u',': case u'/': case u':': case u';': case u'<':
    case u'=': case u'>': case u'?': case u'@': case u'[': case u'\\': case u']': case u'{': case u'}':
        return false;
    default:
        return true;
    }
}

} // namespace

HttpHeaderFields HttpHeaderFields::fromVariantMap(const QVariantMap &fields)
{
    HttpHeaderFields result;
    // Keys come in map order, so of "Accept" and "accept" the later "accept" supplies the value
    // while the first spelling stays.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        result.setValue(it.key(), it.value().toString());
    return result;
}

bool HttpHeaderFields::isValidName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

bool HttpHeaderFields::isValidValue(const QString &value)
{
    for (QChar c : value) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isNull())
            return false;
    }
    return true;
}

bool HttpHeaderFields::setValue(const QString &name, const QString &value)
{
    if (!isValidName(name) || !isValidValue(value)) {
        // The name only: values may be credentials.
        qCWarning(lcPlatformNetwork) << "refused header field" << (isValidName(name) ? name : QStringLiteral("<invalid name>"));
        return false;
    }
    // Comes after the checks, so an empty value under an invalid name is still refused. Removing
    // an absent field counts as success.
    if (value.isEmpty()) {
        remove(name);
        return true;
    }
    const qsizetype index = indexOf(name);
    if (index >= 0)
        m_fields[index].second = value;
    else
        m_fields.append({name, value});
    return true;
}

void HttpHeaderFields::remove(const QString &name)
{
    const qsizetype index = indexOf(name);
    if (index >= 0)
        m_fields.removeAt(index);
}

QString HttpHeaderFields::value(const QString &name) const
{
    const qsizetype index = indexOf(name);
    return index >= 0 ? m_fields.at(index).second : QString();
}

bool HttpHeaderFields::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

void HttpHeaderFields::merge(const HttpHeaderFields &other)
{
    // Stored values are never empty, so a merge can add or replace fields but not remove one.
    for (const auto &field : other.m_fields)
        setValue(field.first, field.second);
}

QVariantMap HttpHeaderFields::toVariantMap() const
{
    // The map sorts by name, so the order in which the fields were set is lost.
    QVariantMap map;
    for (const auto &field : m_fields)
        map.insert(field.first, field.second);
    return map;
}

qsizetype HttpHeaderFields::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace platform
