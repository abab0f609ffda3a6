/*
 * Wraps one prepared SQLite statement and turns values between QVariant and SQLite's storage
 * types. A statement is prepared on construction, bound, stepped until it stops giving rows, and
 * reset before it is bound again. Parameters count from 1 and columns from 0, as in SQLite.
 * Failures are not thrown: callers check isValid() and the result of step(), then call lastError()
 * for the reason.
 */
#include "platform/store/internal/SqliteStatement.h"

#include "platform/store/StoreErrors.h"

#include <sqlite3.h>

namespace platform::sqlite {

Statement::Statement(sqlite3 *db, const QByteArray &sql)
{
    // A failed prepare leaves a null statement. The reason stays on the connection, so lastError()
    // must be called before another call on it replaces the error.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Statement::bind(int index, const QVariant &value)
{
    // Comes first so that a missing value is stored as NULL and not as the 0 or empty text its
    // conversion would give.
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(m_statement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(m_statement, index, value.toLongLong());
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        sqlite3_bind_double(m_statement, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLite binds NULL for a null pointer even when the size is 0, so empty bytes are given a
        // real pointer and remain an empty blob. SQLITE_TRANSIENT makes SQLite copy the data,
        // which is needed because the local array is gone before step() runs.
        sqlite3_bind_blob64(m_statement, index, bytes.isEmpty() ? "" : bytes.constData(),
                            sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text64(m_statement, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
        break;
    }
    }
}

void Statement::bindInt64(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void Statement::bindDouble(int index, double value)
{
    sqlite3_bind_double(m_statement, index, value);
}

int Statement::step()
{
    return sqlite3_step(m_statement);
}

// sqlite3_reset alone keeps the old bindings; clearing them makes a parameter that is not bound
// again NULL instead of a leftover.
void Statement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

qint64 Statement::columnInt64(int index) const
{
    return sqlite3_column_int64(m_statement, index);
}

double Statement::columnDouble(int index) const
{
    return sqlite3_column_double(m_statement, index);
}

bool Statement::columnIsNull(int index) const
{
    return sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}

QString Statement::columnText(int index) const
{
    // The text is fetched before its size, because fetching may convert the value to UTF-8 and
    // change its length. The pointer lasts only until the next step or reset, so the bytes are
    // copied into the QString.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index)) : QString();
}

// NULL reads as the type's default, so a caller that must tell it from a stored value has to ask
// columnIsNull().
QVariant Statement::column(int index, AttributeType type) const
{
    if (columnIsNull(index))
        return defaultValue(type);
    switch (type) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(m_statement, index));
    case AttributeType::Float:
    case AttributeType::Double:
        return QVariant(sqlite3_column_double(m_statement, index));
    case AttributeType::Bool:
        return QVariant(sqlite3_column_int64(m_statement, index) != 0);
    case AttributeType::String:
        return QVariant(columnText(index));
    case AttributeType::Binary: {
        const void *blob = sqlite3_column_blob(m_statement, index);
        const int size = sqlite3_column_bytes(m_statement, index);
        // SQLite returns a null pointer for a blob of length 0. NULL was handled above, so this is
        // a stored empty value and becomes an empty, non-null array.
        return QVariant(blob ? QByteArray(static_cast<const char *>(blob), size) : QByteArray(""));
    }
    }
    return {};
}

Error lastError(sqlite3 *db, const QString &what)
{
    // Without a connection there is nothing to ask, and the error is reported as a failure to
    // open.
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no connection");
    return StoreErrors::make(code, QStringLiteral("%1: %2").arg(what, message));
}

// For statements without parameters or wanted rows. The first 40 bytes of the SQL label the error,
// enough to tell which statement failed.
std::optional<Error> exec(sqlite3 *db, const QByteArray &sql)
{
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return lastError(db, QString::fromUtf8(sql.left(40)));
    return std::nullopt;
}

} // namespace platform::sqlite
