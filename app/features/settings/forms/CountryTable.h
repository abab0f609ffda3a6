#pragma once

#include <QList>
#include <QString>

// The profile form's countries: "None" (no code) first, then United States
// and Canada, then every ISO 3166-1 territory once, grouped by initial.
// United States and Canada are listed twice; look-ups take the first.
namespace CountryTable {

struct Country
{
    QString name;
    QString code;
};

const QList<Country> &countries();

} // namespace CountryTable
