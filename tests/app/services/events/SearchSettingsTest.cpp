/*
 * Pins down how event search settings turn into query values and how they survive storage. The
 * window tests fix the clock, time zone and locale, then compare the date range text with
 * hand-worked dates. The store tests write through one class, read back through it, and also plant
 * odd values directly under its defaults key. All of them share the standard user defaults, so the
 * fixture clears app data before each one. The last test covers how a place found on the map gets
 * its name and becomes a Location.
 */
#include "app/services/events/KovaFilter.h"
#include "app/services/events/KovaSearchHistory.h"
#include "app/services/events/MapLocation.h"
#include "app/services/events/MovaraSearchSettings.h"
#include "tests/app/services/events/EventsTestSupport.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/UserDefaults.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace kova::test {
namespace {

// 7 May 2016, 03:00 UTC: still 6 May in Chicago, already 7 May in Bangkok.
constexpr double kMay7At3Utc = 1462590000.0;

// One row of the date window table; the rows run against the same instant and differ in window,
// zone and locale.
struct WindowCase
{
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    // 0 to 3 pick windows of 7, 14, 30 and 90 days, 4 leaves the end open. A negative value is the
    // table's own signal to call the 6 to 12 weeks method instead.
    qint64 whenType;
    const char *zone;
    const char *icuLocale;   // nullptr: the test machine's
    QString expected;
};

class SearchWindowTest : public ::testing::TestWithParam<WindowCase>
{
};

// The text must be built from the calendar day in the device's zone, with Gregorian years and
// ASCII digits, whatever the locale would show to a user.
TEST_P(SearchWindowTest, WindowIsGregorianAsciiInTheDevicesZone)
{
    const WindowCase &row = GetParam();
    const platform::ScopedManualClock clock(kMay7At3Utc);
    EventsTimeZone zone(row.zone);
    std::optional<EventsIcuLocale> icu;
    // A default constructed QLocale copies the current default, so this must come before
    // setDefault below, or there would be nothing to put back.
    const QLocale savedLocale;
    if (row.icuLocale) {
        icu.emplace(row.icuLocale);
        // Qt gets only the part before the @, so "th_TH@calendar=buddhist" becomes "th_TH"; the
        // calendar keyword goes to ICU through the line above.
        QLocale::setDefault(QLocale(QString::fromLatin1(row.icuLocale).section(u'@', 0, 0)));
    }
    MovaraSearchSettings settings;
    settings.whenType = row.whenType;
    const QString window = row.whenType < 0 ? settings.dateRangeString6to12Weeks() : settings.dateRangeString();
    // The default locale is process wide and has no scope guard here, so it is put back as soon as
    // the text is built and before anything is compared.
    QLocale::setDefault(savedLocale);
    EXPECT_EQ(window, row.expected);
}

// Worked from 7 May: 30 days end on 6 June (24 days to 31 May, then 6) and 90 days on 5 August.
// Six weeks are 42 days, giving 18 June, and twelve are 84, giving 30 July. The Chicago row starts
// a day earlier because it is still 22:00 on 6 May there. A Buddhist calendar would have written
// the year as 2559.
INSTANTIATE_TEST_SUITE_P(
    Windows, SearchWindowTest,
    ::testing::Values(
        WindowCase{"AnyTimeIsOpen", 4, "Asia/Bangkok", nullptr, QStringLiteral("2016-05-07..")},
        WindowCase{"SevenDays", 0, "Asia/Bangkok", nullptr, QStringLiteral("2016-05-07..2016-05-14")},
        WindowCase{"FourteenDays", 1, "Asia/Bangkok", nullptr, QStringLiteral("2016-05-07..2016-05-21")},
        WindowCase{"ThirtyDays", 2, "Asia/Bangkok", nullptr, QStringLiteral("2016-05-07..2016-06-06")},
        WindowCase{"NinetyDays", 3, "Asia/Bangkok", nullptr, QStringLiteral("2016-05-07..2016-08-05")},
        WindowCase{"SixToTwelveWeeks", -1, "Asia/Bangkok", nullptr, QStringLiteral("2016-06-18..2016-07-30")},
        WindowCase{"TodayIsTheDevicesDay", 0, "America/Chicago", nullptr, QStringLiteral("2016-05-06..2016-05-13")},
        WindowCase{"BuddhistCalendarStaysGregorian", 1, "Asia/Bangkok", "th_TH@calendar=buddhist",
                   QStringLiteral("2016-05-07..2016-05-21")},
        WindowCase{"ArabicDigitsStayAscii", 1, "Africa/Cairo", "ar_EG", QStringLiteral("2016-05-07..2016-05-21")}),
    [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

// A new object has whereType 3 and whenType 4, hence "100" and an open end. The two tables then
// fix the text for each type number, so reordering either one changes what stored numbers mean.
TEST(SearchSettingsValues, NewSettingsSearch100MilesFromTodayByRelevance)
{
    const MovaraSearchSettings settings;
    EXPECT_EQ(settings.whereString(), QStringLiteral("100"));
    EXPECT_EQ(settings.sortMethod(), QStringLiteral("relevance"));
    EXPECT_EQ(settings.searchScope, QStringLiteral("Local"));
    // No manual clock runs here, so only the open end is checked and not the day the range starts
    // on.
    EXPECT_TRUE(settings.dateRangeString().endsWith(QStringLiteral("..")));

    const QStringList radius = {QStringLiteral("15"), QStringLiteral("25"), QStringLiteral("50"),
                                QStringLiteral("100"), QStringLiteral("3000")};
    const QStringList sorts = {QStringLiteral("relevance"), QStringLiteral("distance"), QStringLiteral("date_asc")};
    MovaraSearchSettings changed;
    for (int type = 0; type < 5; ++type) {
        changed.whereType = type;
        // The type is streamed so that a failure inside the loop tells which entry was wrong.
        EXPECT_EQ(changed.whereString(), radius.at(type)) << type;
    }
    for (int type = 0; type < 3; ++type) {
        changed.sortType = type;
        EXPECT_EQ(changed.sortMethod(), sorts.at(type)) << type;
    }
}

class SearchSettingsStore : public ::testing::Test
{
protected:
    // Settings, filter and history live in the same defaults, and what one test stored would
    // otherwise be read by the next.
    void SetUp() override { resetAppData(); }
    platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }
};

// Each field gets a value that differs from a new object's, so a key dropped in either direction
// shows up as a default.
TEST_F(SearchSettingsStore, ArchiveRoundTripKeepsEveryFieldAndThePlaceToSinglePrecision)
{
    MovaraSearchSettings settings;
    settings.searchString = QStringLiteral("trail");
    settings.searchScope = QStringLiteral("Everywhere");
    settings.locationName = QStringLiteral("New York, NY");
    settings.locationZIP = QStringLiteral("10001");
    settings.lastSearchDate = QDateTime::fromSecsSinceEpoch(1462590000, QTimeZone::utc());
    settings.filterCategories = QVariantList{QStringLiteral("5K")};
    settings.whereType = 1;
    settings.whenType = 2;
    settings.sortType = 2;
    settings.eventOn = true;
    settings.location = std::make_shared<Location>();
    settings.location->name = QStringLiteral("New York, NY");
    settings.location->zip = QStringLiteral("10001");
    settings.location->latitude = 40.7127753;
    settings.location->longitude = -74.0059728;
    MovaraSearchSettings::saveSearchSettings(settings);

    // Drops what is held in memory, so the values compared below have been through the file.
    defaults().reloadFromDisk();
    const auto read = MovaraSearchSettings::searchSettings();
    EXPECT_EQ(read->searchString, QStringLiteral("trail"));
    EXPECT_EQ(read->searchScope, QStringLiteral("Everywhere"));
    EXPECT_EQ(read->locationName, QStringLiteral("New York, NY"));
    EXPECT_EQ(read->locationZIP, QStringLiteral("10001"));
    EXPECT_EQ(read->lastSearchDate, settings.lastSearchDate);
    EXPECT_EQ(read->filterCategories.toList(), QVariantList{QStringLiteral("5K")});
    // Nobody set this field: it is derived from sortType 2 when the settings are archived.
    EXPECT_EQ(read->storedSortMethod, QStringLiteral("date_asc"));
    EXPECT_EQ(read->whereType, 1);
    EXPECT_EQ(read->whenType, 2);
    EXPECT_EQ(read->sortType, 2);
    EXPECT_TRUE(read->eventOn);
    ASSERT_TRUE(read->location);
    EXPECT_EQ(read->location->zip, QStringLiteral("10001"));
    // The coordinates pass through a float. Floats near 40 lie about 0.0000038 apart, so
    // 40.7127753 returns as 40.71277618408203; the longitude below is rounded by the same rule.
    EXPECT_EQ(read->location->latitude, 40.71277618408203);
    EXPECT_EQ(read->location->longitude, static_cast<double>(-74.0059728f));
}

// An archive of the settings class as an older build wrote it: only the
// keys given.
class PartialSettings : public platform::ArchivableObject
{
public:
    // Claiming the settings class's name makes the reader decode this object as
    // MovaraSearchSettings.
    QStringList archiveClassNames() const override { return {MovaraSearchSettings::kClassName, QStringLiteral("NSObject")}; }
    void encode(platform::KeyedArchiver &archiver) const override
    {
        archiver.encodeObject(QStringLiteral("Austin, TX"), QStringLiteral("locationName"));
    }
};

// Keys absent from an archive read as zero or null and not as a new object's defaults: whereType
// becomes 0 instead of 3, which is "15" and not "100", and whenType becomes 0 instead of 4.
TEST_F(SearchSettingsStore, MissingKeysReadAsFifteenMilesAndSevenDays)
{
    platform::KeyedArchiver archiver;
    archiver.encodeObject(std::make_shared<PartialSettings>(), QStringLiteral("root"));
    defaults().setObject(*archiver.finishEncoding(), MovaraSearchSettings::kDefaultsKey);

    const auto read = MovaraSearchSettings::searchSettings();
    EXPECT_EQ(read->locationName, QStringLiteral("Austin, TX"));
    EXPECT_EQ(read->whereString(), QStringLiteral("15"));
    EXPECT_EQ(read->whenType, 0);
    EXPECT_TRUE(read->searchScope.isNull());
    EXPECT_FALSE(read->location);
}

// When the stored value as a whole can't be used, the reader falls back to a new object, unlike
// the archive with missing keys, which keeps its zeros.
TEST_F(SearchSettingsStore, UnreadableStoredValuesGiveDefaults)
{
    platform::KeyedArchiver other;
    other.encodeObject(QStringLiteral("not settings"), QStringLiteral("root"));
    // Three ways to fail: bytes that are no archive, a value that isn't bytes, and a well-formed
    // archive whose root is a string instead of settings.
    const QList<QVariant> stored = {QByteArray("garbage"), QStringLiteral("text"), *other.finishEncoding()};
    for (const QVariant &value : stored) {
        defaults().setObject(value, MovaraSearchSettings::kDefaultsKey);
        const auto read = MovaraSearchSettings::searchSettings();
        EXPECT_EQ(read->whereType, 3);
        EXPECT_EQ(read->whenType, 4);
        EXPECT_EQ(read->searchScope, QStringLiteral("Local"));
    }
}

TEST_F(SearchSettingsStore, CopySharesThePlaceAndCarriesTheSortOfTheMoment)
{
    MovaraSearchSettings settings;
    settings.sortType = 1;
    settings.location = std::make_shared<Location>();
    const auto copied = settings.copy();
    // Compares the pointers: both objects hold the same Location, so editing the place through one
    // changes it for the other, while plain fields such as whereType are independent.
    EXPECT_EQ(copied->location, settings.location);
    EXPECT_EQ(copied->storedSortMethod, QStringLiteral("distance"));
    copied->whereType = 0;
    EXPECT_EQ(settings.whereType, 3);
}

TEST_F(SearchSettingsStore, OlderFilterReadsBackOrDefaults)
{
    // Nothing has been stored yet, so this reads the default.
    EXPECT_EQ(KovaFilter::filter()->whereType, 3);
    KovaFilter filter;
    filter.whereType = 1;
    filter.eventOn = true;
    KovaFilter::saveFilter(filter);
    EXPECT_EQ(KovaFilter::filter()->whereType, 1);
    EXPECT_TRUE(KovaFilter::filter()->eventOn);
}

// Eleven entries go in, t0 to t10, and t0 falls off the end. Adding t5 again moves it to the front
// instead of storing it twice, so the count stays at ten.
TEST_F(SearchSettingsStore, HistoryKeepsTenNewestFirstAndMovesARepeatUp)
{
    for (int i = 0; i < 11; ++i)
        KovaSearchHistory::addHistory(QStringLiteral("t%1").arg(i));
    QStringList expected;
    for (int i = 10; i > 0; --i)
        expected << QStringLiteral("t%1").arg(i);
    EXPECT_EQ(KovaSearchHistory::historyArray(), expected);

    KovaSearchHistory::addHistory(QStringLiteral("t5"));
    EXPECT_EQ(KovaSearchHistory::historyArray().size(), 10);
    EXPECT_EQ(KovaSearchHistory::historyArray().first(), QStringLiteral("t5"));
    EXPECT_EQ(KovaSearchHistory::historyArray().count(QStringLiteral("t5")), 1);
}

// "run" and "Run" are two entries because case counts, while a null text and one of spaces leave
// the list unchanged.
TEST_F(SearchSettingsStore, HistoryComparesExactlyAndNeverStoresABlankText)
{
    KovaSearchHistory::addHistory(QStringLiteral("run"));
    KovaSearchHistory::addHistory(QStringLiteral("Run"));
    KovaSearchHistory::addHistory(QString());
    KovaSearchHistory::addHistory(QStringLiteral("   "));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(KovaSearchHistory::historyArray(), (QStringList{QStringLiteral("Run"), QStringLiteral("run")}));

    KovaSearchHistory::deleteHistory(QStringLiteral("Run"));
    EXPECT_EQ(KovaSearchHistory::historyArray(), QStringList{QStringLiteral("run")});
    KovaSearchHistory::deleteAllHistory();
    EXPECT_TRUE(KovaSearchHistory::historyArray().isEmpty());
    EXPECT_FALSE(KovaSearchHistory::hasHistory());
    // Clearing removes the key itself instead of storing an empty list.
    EXPECT_FALSE(defaults().hasObjectForKey(KovaSearchHistory::kDefaultsKey));
}

// The boundary lies between four entries (not offered) and five (offered). A stored value of
// another type counts as no history.
TEST_F(SearchSettingsStore, ClearAllIsOfferedAboveFourEntriesAndOtherValuesReadEmpty)
{
    for (int i = 0; i < 4; ++i)
        KovaSearchHistory::addHistory(QStringLiteral("h%1").arg(i));
    EXPECT_FALSE(KovaSearchHistory::showCleanAllHistory());
    KovaSearchHistory::addHistory(QStringLiteral("h4"));
    EXPECT_TRUE(KovaSearchHistory::showCleanAllHistory());

    defaults().setObject(QStringLiteral("not a list"), KovaSearchHistory::kDefaultsKey);
    EXPECT_TRUE(KovaSearchHistory::historyArray().isEmpty());
    EXPECT_FALSE(KovaSearchHistory::hasHistory());
}

TEST(MapLocationName, CityAndStateCodeLeadOtherwiseTheFormattedAddress)
{
    // Builds the place and answers its name, so each case below shows just the fields that matter.
    const auto place = [](QVariantMap fields) { return MapLocation::fromDictionary(fields, nullptr)->name(); };
    EXPECT_EQ(place({{QStringLiteral("city"), QStringLiteral("Portland")},
                     {QStringLiteral("stateCode"), QStringLiteral("OR")},
                     {QStringLiteral("country"), QStringLiteral("United States")}}),
              QStringLiteral("Portland, OR, United States"));
    EXPECT_EQ(place({{QStringLiteral("city"), QStringLiteral("Portland")}}), QStringLiteral("Portland"));
    // A country without a city isn't enough for a name, so the formatted address is used.
    EXPECT_EQ(place({{QStringLiteral("country"), QStringLiteral("United States")},
                     {QStringLiteral("formattedAddress"), QStringLiteral("Somewhere")}}),
              QStringLiteral("Somewhere"));
    EXPECT_TRUE(place({}).isNull());

    // The latitude comes as text and must be turned into a number. 30.25 has an exact binary form,
    // so the equality below holds even if it passes through a float.
    const auto zipped = MapLocation::fromDictionary(QVariantMap{{QStringLiteral("city"), QStringLiteral("Austin")},
                                                                {QStringLiteral("stateCode"), QStringLiteral("TX")},
                                                                {QStringLiteral("zipCode"), QStringLiteral("73301")},
                                                                {QStringLiteral("latitude"), QStringLiteral("30.25")}},
                                                    nullptr);
    const Location location(*zipped);
    EXPECT_EQ(location.name, QStringLiteral("Austin, TX"));
    EXPECT_EQ(location.zip, QStringLiteral("73301"));
    EXPECT_EQ(location.latitude, 30.25);
}

} // namespace
} // namespace kova::test
