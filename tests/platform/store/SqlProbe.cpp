/*
 * Runs SQL text over one SQLite connection held for the object's lifetime, with value() turning a
 * single result cell into a QVariant and exec() reporting only success or failure.
 */
#include "tests/platform/store/SqlProbe.h"

#include <QFile>

#include <sqlite3.h>

namespace storetest {

SqlProbe::SqlProbe(const QString &path)
{
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    // Waits up to 5 seconds for a lock another connection holds before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 5000);
}

SqlProbe::~SqlProbe()
{
    sqlite3_close_v2(m_db);
}

QVariant SqlProbe::value(const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    QVariant result;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW) {
        switch (sqlite3_column_type(statement, 0)) {
        case SQLITE_INTEGER: result = QVariant::fromValue<qint64>(sqlite3_column_int64(statement, 0)); break;
        case SQLITE_FLOAT: result = sqlite3_column_double(statement, 0); break;
        case SQLITE_TEXT: result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))); break;
        case SQLITE_BLOB:
            result = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                                sqlite3_column_bytes(statement, 0));
            break;
        // An SQL NULL leaves the result invalid, just as no row does.
        default: break;
        }
    }
    sqlite3_finalize(statement);
    return result;
}

bool SqlProbe::exec(const QString &sql)
{
    return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace storetest
