#pragma once

#include <QString>

// A row of a sectioned list.
struct IndexPath
{
    qint64 section = 0;
    qint64 row = 0;

    // "[Section = %ld, Row = %ld]"; diagnostic output only.
    QString description() const;

    friend bool operator==(const IndexPath &, const IndexPath &) = default;
};
