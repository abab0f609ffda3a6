/*
 * Fills two lists in one pass over the country table, so that one index links a name to its code
 * in both look-ups.
 */
#include "app/features/settings/profile/ProfileCountries.h"

#include "app/features/settings/forms/CountryTable.h"

ProfileCountries ProfileCountries::fromCountryTable()
{
    ProfileCountries lists;
    for (const CountryTable::Country &country : CountryTable::countries()) {
        lists.countryDisplayNameList << country.name;
        lists.countryCodeList << country.code;
    }
    return lists;
}

QString ProfileCountries::nameForCode(const QString &code) const
{
    // indexOf gives -1 for an unknown code; raising it to 0 picks the first entry, as an empty
    // code does.
    const qsizetype position = code.isEmpty() ? 0 : qMax<qsizetype>(countryCodeList.indexOf(code), 0);
    return countryDisplayNameList.value(position);
}

QString ProfileCountries::codeForName(const QString &name) const
{
    const qsizetype position = qMax<qsizetype>(countryDisplayNameList.indexOf(name), 0);
    return countryCodeList.value(position).toUpper();
}
