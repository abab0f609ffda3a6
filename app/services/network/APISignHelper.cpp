/*
 * Turns request parameters into one canonical text by mutual recursion and hashes its UTF-8 bytes.
 * A dispatcher picks the list, dictionary or scalar form, and the two container functions call it
 * back for their elements, so nesting follows the input.
 */
#include "app/services/network/APISignHelper.h"

#include "platform/codec/Json.h"

#include <QCryptographicHash>
#include <QLocale>

namespace APISignHelper {

namespace {

QString plainText(const QVariant &value)
{
    if (platform::Json::isNull(value))
        return QStringLiteral("<null>");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest numeral that reads back as the same double: 0.1 gives "0.1" and 5.0 gives
        // "5".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return signSourceForArray(value.toList());
    if (value.typeId() == QMetaType::QVariantMap)
        return signSourceForDictionary(value.toMap());
    return plainText(value);
}

} // namespace

QString signKeyForParameters(const QVariant &parameters)
{
    // Only an invalid variant gives no key; an empty dictionary still gets a digest, that of the
    // empty text.
    if (!parameters.isValid())
        return QString();
    const QByteArray digest =
        QCryptographicHash::hash(textOf(parameters).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

QString signSourceForDictionary(const QVariantMap &dictionary)
{
    // QVariantMap iterates its keys in ascending code-unit order.
    QString text;
    // With b = [1, 2] and a = true the text is "a:1;b:[1,2]".
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (!text.isEmpty())
            text += u';';
        text += it.key() + u':' + textOf(it.value());
    }
    return text;
}

QString signSourceForArray(const QVariantList &array)
{
    QString text;
    for (const QVariant &element : array) {
        if (!text.isEmpty())
            text += u',';
        text += textOf(element);
    }
    return u'[' + text + u']';
}

} // namespace APISignHelper
