#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// Reads one community record out of a decoded JSON dictionary, field by
// field, with the rule every mapped record keeps: an optional field may be
// missing or null (it stays empty); a required field must be there and
// convert, else the whole record fails. The first failure is kept and every
// later read is skipped, so a record is either read whole or not at all.
//
// Numbers, booleans and numeric texts convert to the numeric fields; texts
// and numbers to the text fields. Anything else is a failure.
class JsonModelReader
{
public:
    static inline const QString kErrorDomain = QStringLiteral("JSONModelErrorDomain");
    enum ErrorCode { InvalidData = 1, MissingKey = 2 };

    // `json` must be a dictionary; anything else fails at once.
    JsonModelReader(const QVariant &json, const char *recordName);

    bool ok() const { return !m_error.has_value(); }
    const std::optional<platform::Error> &error() const { return m_error; }

    // A text; null when missing or null.
    QString optionalString(const QString &key);
    // A number as it came (qint64 or double); invalid when missing or null.
    QVariant optionalNumber(const QString &key);

    // A number outside the field's range (below zero for the unsigned one)
    // fails the record, as a value that does not convert does.
    qint32 requiredInt32(const QString &key);
    qint64 requiredInt64(const QString &key);
    quint64 requiredUInt64(const QString &key);
    double requiredDouble(const QString &key);
    bool requiredBool(const QString &key);

    // A nested record read from a nested dictionary with T::fromDictionary;
    // nullptr when missing or null. A nested record that does not read
    // fails this one too.
    template <class T>
    std::shared_ptr<T> optionalRecord(const QString &key)
    {
        const QVariant value = present(key);
        if (!ok() || !value.isValid())
            return nullptr;
        platform::Error error;
        auto record = T::fromDictionary(value, &error);
        if (!record)
            fail(error);
        return record;
    }

    // A list of records, in order, from an array of dictionaries; empty when
    // missing or null. One element that does not read fails the record.
    template <class T>
    QList<std::shared_ptr<T>> optionalList(const QString &key)
    {
        QList<std::shared_ptr<T>> records;
        const QVariant value = present(key);
        if (!ok() || !value.isValid())
            return records;
        if (value.typeId() != QMetaType::QVariantList) {
            failKey(key, InvalidData, QStringLiteral("is not an array"));
            return {};
        }
        for (const QVariant &element : value.toList()) {
            platform::Error error;
            auto record = T::fromDictionary(element, &error);
            if (!record) {
                fail(error);
                return {};
            }
            records << record;
        }
        return records;
    }

    // Hands the record out when every read succeeded; otherwise nullptr and
    // the first failure in *error (when given).
    template <class T>
    std::shared_ptr<T> finish(std::shared_ptr<T> record, platform::Error *error) const
    {
        if (ok())
            return record;
        if (error)
            *error = *m_error;
        return nullptr;
    }

private:
    QVariant present(const QString &key) const;
    std::optional<QVariant> requiredNumber(const QString &key);
    void failKey(const QString &key, ErrorCode code, const QString &why);
    void fail(const platform::Error &error);

    QVariantMap m_dictionary;
    QString m_recordName;
    std::optional<platform::Error> m_error;
};
