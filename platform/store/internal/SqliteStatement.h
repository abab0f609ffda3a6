#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/EntityDescription.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sqlite {

// One prepared statement; finalized with the object.
class Statement
{
public:
    Statement(sqlite3 *db, const QByteArray &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_statement != nullptr; }
    // Binds `value` to the 1-based parameter `index`. An invalid or null
    // QVariant binds NULL; a non-null empty QByteArray stays non-null.
    void bind(int index, const QVariant &value);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    int step(); // SQLite result code: SQLITE_ROW, SQLITE_DONE or an error
    void reset();

    qint64 columnInt64(int index) const; // 0 for NULL
    double columnDouble(int index) const; // 0.0 for NULL
    bool columnIsNull(int index) const;
    QVariant column(int index, AttributeType type) const;
    QString columnText(int index) const;

private:
    sqlite3_stmt *m_statement = nullptr;
};

// The connection's last error as a store error, `what` telling which step.
Error lastError(sqlite3 *db, const QString &what);

// Runs statements without results; nullopt when all went well.
std::optional<Error> exec(sqlite3 *db, const QByteArray &sql);

} // namespace platform::sqlite
