// The committed country table: its size and order, the two countries listed
// twice, and names written with accents, without articles or as the app has
// always shown them.
#include "app/features/settings/forms/CountryTable.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Gives the first match at or after from, or -1 when there is none. Starting past a known entry
// finds its second listing: US is at 1, so a search from 2 skips it.
qsizetype positionOf(const QString &code, qsizetype from = 0)
{
    const auto &table = CountryTable::countries();
    for (qsizetype i = from; i < table.size(); ++i) {
        if (table.at(i).code == code)
            return i;
    }
    return -1;
}

TEST(CountryTable, HasNoneThenUsAndCanadaThenEveryTerritoryByInitial)
{
    const auto &table = CountryTable::countries();
    // The total is one None, two countries placed on top and 249 territories: 1 + 2 + 249 = 252.
    ASSERT_EQ(table.size(), 252);
    EXPECT_EQ(table.at(0).name, QStringLiteral("None"));
    EXPECT_EQ(table.at(0).code, QString());
    EXPECT_EQ(table.at(1).code, QStringLiteral("US"));
    EXPECT_EQ(table.at(2).name, QStringLiteral("Canada"));
    EXPECT_EQ(table.at(3).name, QStringLiteral("Åland Islands"));
    EXPECT_EQ(table.at(251).code, QStringLiteral("ZW"));

    // A missing second listing gives -1, which fails this check as well.
    EXPECT_GT(positionOf(QStringLiteral("US"), 2), 2);
    EXPECT_GT(positionOf(QStringLiteral("CA"), 3), 3);
    QSet<QString> codes;
    for (qsizetype i = 3; i < table.size(); ++i)
        codes.insert(table.at(i).code);
    // Rows 3 to 251 are 249 rows, and a set of the same size means that no code repeats among
    // them.
    EXPECT_EQ(codes.size(), 249);
}

TEST(CountryTable, SpotCheckedNames)
{
    const auto &table = CountryTable::countries();
    const std::pair<const char *, const char *> expected[] = {
        {"BS", "Bahamas"}, {"GM", "Gambia"}, {"PH", "Philippines"}, {"CI", "Côte d'Ivoire"},
        {"CW", "Curaçao"}, {"RE", "Réunion"}, {"BL", "Saint Barthélemy"},
        {"CV", "Cape Verde"}, {"SZ", "Swaziland"}, {"TR", "Turkey"}, {"NL", "Netherlands"},
        {"PS", "Palestinian Territory, Occupied"}, {"GB", "United Kingdom"},
        {"VI", "Virgin Islands, U.S."}, {"MK", "Macedonia, Republic of"},
    };
    for (const auto &[code, name] : expected) {
        const qsizetype at = positionOf(QString::fromLatin1(code));
        // Stops before table.at is reached with -1.
        ASSERT_GE(at, 0) << code;
        EXPECT_EQ(table.at(at).name, QString::fromUtf8(name)) << code;
    }
}

} // namespace
