#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;

namespace storetest {

// A second, independent connection to a store file: what is really on disk,
// and a way to change it behind the context's back.
class SqlProbe
{
public:
    explicit SqlProbe(const QString &path);
    ~SqlProbe();
    // The first column of the first row, invalid when there is none.
    QVariant value(const QString &sql);
    bool exec(const QString &sql);

private:
    sqlite3 *m_db = nullptr;
};

} // namespace storetest
