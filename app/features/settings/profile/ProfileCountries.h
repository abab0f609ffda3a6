#pragma once

#include <QString>
#include <QStringList>

// The edit-profile form's two parallel country lists, made from the country
// table: the names shown in the country list and their codes ("None" with
// an empty code first; United States and Canada twice, look-ups take the
// first).
struct ProfileCountries
{
    QStringList countryDisplayNameList;
    QStringList countryCodeList;

    static ProfileCountries fromCountryTable();

    // The name shown for a profile's code (exact comparison); "None" for an
    // empty code or one the table lacks.
    QString nameForCode(const QString &code) const;
    // The code saved for a shown name, in upper case; empty for "None" and
    // for a name the table lacks.
    QString codeForName(const QString &name) const;
};
