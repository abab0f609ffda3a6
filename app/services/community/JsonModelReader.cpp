/*
 * Reads typed fields out of a decoded JSON dictionary for the record factories. The reader holds
 * the first error it meets; later reads then return a default value and leave that error alone, so
 * a factory can read all its fields and check once at the end. Lookups share one step that treats
 * an absent key and a JSON null alike. The required integer, floating-point and flag reads all
 * build on one number read and differ just in how they narrow its result.
 */
#include "app/services/community/JsonModelReader.h"

#include "platform/codec/Json.h"

#include <cmath>
#include <limits>

namespace {

// Bool counts as a number here, so a required field takes true as 1. The optional reads exclude it
// themselves.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

JsonModelReader::JsonModelReader(const QVariant &json, const char *recordName)
    : m_recordName(QString::fromLatin1(recordName))
{
    // The dictionary stays empty after this failure, and the stored error makes every later read
    // give its default.
    if (json.typeId() != QMetaType::QVariantMap) {
        m_error = platform::Error::make(kErrorDomain, InvalidData,
                                        QStringLiteral("%1: not a dictionary").arg(m_recordName));
        return;
    }
    m_dictionary = json.toMap();
}

QVariant JsonModelReader::present(const QString &key) const
{
    const auto it = m_dictionary.constFind(key);
    // A key sent as null thus gives an optional field its default and makes a required one fail as
    // missing.
    if (it == m_dictionary.constEnd() || !it->isValid() || platform::Json::isNull(*it))
        return {};
    return *it;
}

void JsonModelReader::failKey(const QString &key, ErrorCode code, const QString &why)
{
    // Only the first failure is kept, since later ones may merely follow from it. The text reads
    // like "KovaComment.userId is missing".
    if (ok())
        m_error = platform::Error::make(kErrorDomain, code, QStringLiteral("%1.%2 %3").arg(m_recordName, key, why));
}

void JsonModelReader::fail(const platform::Error &error)
{
    if (ok())
        m_error = error;
}

QString JsonModelReader::optionalString(const QString &key)
{
    const QVariant value = present(key);
    if (!ok() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // An id sent as the number 15 becomes "15", while true is refused.
    if (isNumber(value) && value.typeId() != QMetaType::Bool)
        return value.toString();
    failKey(key, InvalidData, QStringLiteral("is not a text"));
    return {};
}

QVariant JsonModelReader::optionalNumber(const QString &key)
{
    const QVariant value = present(key);
    if (!ok() || !value.isValid())
        return {};
    if (isNumber(value) && value.typeId() != QMetaType::Bool)
        return value;
    if (value.typeId() == QMetaType::QString) {
        bool converted = false;
        // Whole numbers are tried first to keep every digit: as a double, "9007199254740993" would
        // end in 2. A text such as "1.5" fails here and is read as a fraction below.
        const qint64 whole = value.toString().trimmed().toLongLong(&converted);
        if (converted)
            return whole;
        const double fraction = value.toString().trimmed().toDouble(&converted);
        if (converted && std::isfinite(fraction))
            return fraction;
    }
    failKey(key, InvalidData, QStringLiteral("is not a number"));
    return {};
}

std::optional<QVariant> JsonModelReader::requiredNumber(const QString &key)
{
    // Callers turn nullopt into 0 or false, so these defaults mean nothing until the reader's
    // error has been checked.
    if (!ok())
        return std::nullopt;
    const QVariant value = present(key);
    if (!value.isValid()) {
        failKey(key, MissingKey, QStringLiteral("is missing"));
        return std::nullopt;
    }
    if (isNumber(value))
        return value;
    if (value.typeId() == QMetaType::QString) {
        bool converted = false;
        const double number = value.toString().trimmed().toDouble(&converted);
        // The decimal point picks the type: "12.5" stays a double, "12" becomes a 64-bit integer.
        if (converted && std::isfinite(number))
            return value.toString().trimmed().contains(QLatin1Char('.')) ? QVariant(number)
                                                                          : QVariant(value.toString().trimmed().toLongLong());
    }
    failKey(key, InvalidData, QStringLiteral("is not a number"));
    return std::nullopt;
}

qint32 JsonModelReader::requiredInt32(const QString &key)
{
    const qint64 value = requiredInt64(key);
    // If the read above failed, its 0 passes this test and the earlier error stands. A value of
    // 3000000000 fits 64 bits but fails here.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) {
        failKey(key, InvalidData, QStringLiteral("is out of range"));
        return 0;
    }
    return static_cast<qint32>(value);
}

qint64 JsonModelReader::requiredInt64(const QString &key)
{
    const auto value = requiredNumber(key);
    if (!value)
        return 0;
    if (value->typeId() == QMetaType::Double || value->typeId() == QMetaType::Float) {
        const double number = value->toDouble();
        // The largest qint64 has no exact double and rounds up to 2^63, one too many, hence >= at
        // the top. The lower limit, -2^63, is exact and allowed.
        if (number < double(std::numeric_limits<qint64>::min()) || number >= double(std::numeric_limits<qint64>::max())) {
            failKey(key, InvalidData, QStringLiteral("is out of range"));
            return 0;
        }
        // The fraction is cut off toward zero: 7.9 gives 7 and -7.9 gives -7.
        return static_cast<qint64>(number);
    }
    return value->toLongLong();
}

quint64 JsonModelReader::requiredUInt64(const QString &key)
{
    const auto value = requiredNumber(key);
    if (!value)
        return 0;
    // A cast would turn a value below zero into a huge one: -1000 ms would
    // show as some 200 million hours. It is no value of this field.
    if (value->toDouble() < 0) {
        failKey(key, InvalidData, QStringLiteral("is negative"));
        return 0;
    }
    // Returned directly, as the signed conversion at the end cannot hold the upper half of this
    // type's range.
    if (value->typeId() == QMetaType::ULongLong)
        return value->toULongLong();
    if (value->typeId() == QMetaType::Double || value->typeId() == QMetaType::Float) {
        const double number = value->toDouble();
        // The limit rounds up to 2^64 as a double, so equality is already out of range.
        if (number >= double(std::numeric_limits<quint64>::max())) {
            failKey(key, InvalidData, QStringLiteral("is out of range"));
            return 0;
        }
        return static_cast<quint64>(number);
    }
    // Negative values were turned away above, so this cast keeps the number as it is.
    return static_cast<quint64>(value->toLongLong());
}

double JsonModelReader::requiredDouble(const QString &key)
{
    const auto value = requiredNumber(key);
    return value ? value->toDouble() : 0.0;
}

bool JsonModelReader::requiredBool(const QString &key)
{
    const auto value = requiredNumber(key);
    // Any number but zero counts as true, so 1, "1" and true all pass; the word "true" sent as
    // text is not a number and fails the record.
    return value ? value->toDouble() != 0.0 : false;
}
