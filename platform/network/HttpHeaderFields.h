#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace platform {

// HTTP header fields in the order they were first set. Names compare without
// regard to case; setting a field replaces the value of an existing field of
// the same name and keeps its position.
//
// Names must be HTTP tokens and values may not hold CR, LF or NUL: such a
// field is refused (answer false, nothing changes) so that no caller can
// smuggle extra header lines into a request.
class HttpHeaderFields
{
public:
    HttpHeaderFields() = default;
    // The entries' values are taken as text; refused entries are skipped.
    static HttpHeaderFields fromVariantMap(const QVariantMap &fields);

    // An empty value removes the field.
    bool setValue(const QString &name, const QString &value);
    void remove(const QString &name);
    QString value(const QString &name) const; // empty when absent
    bool contains(const QString &name) const;
    // Sets every field of `other` over these.
    void merge(const HttpHeaderFields &other);

    bool isEmpty() const { return m_fields.isEmpty(); }
    qsizetype size() const { return m_fields.size(); }
    const QList<QPair<QString, QString>> &fields() const { return m_fields; }
    QVariantMap toVariantMap() const;

    static bool isValidName(const QString &name);
    static bool isValidValue(const QString &value);

    bool operator==(const HttpHeaderFields &other) const = default;

private:
    qsizetype indexOf(const QString &name) const;

    QList<QPair<QString, QString>> m_fields;
};

} // namespace platform
