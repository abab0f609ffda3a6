/*
 * Builds event records from literal dictionaries and checks what their fields end up holding,
 * without any network traffic. Search rows go through MovaraEvent::eventFromDictionary, which
 * turns absent values into defaults; a detail can later be laid over an existing MovaraEvent with
 * setWithDictionary, which leaves a city that is already set alone. KovaEvent::fromDictionary
 * reads a nested detail instead and gives no record when the latitude or the whole event member is
 * missing. Dates are read as local midnight, so the tests that expect a valid date put a zone in
 * place first. The last test covers how Pagination swaps its list on reset.
 */
#include "app/services/events/KovaEvent.h"
#include "app/services/events/MovaraEvent.h"
#include "app/services/events/Pagination.h"
#include "tests/app/services/events/EventsTestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kova::test {
namespace {

// Pins the defaults of a sparse row. Some text fields become empty but not null, while the address
// stays null, so code that tests isNull() can tell a defaulted field from one still waiting for
// the detail.
TEST(MovaraEventRow, ARowWithOnlyAnAssetIdTakesEveryDefault)
{
    const auto event = MovaraEvent::eventFromDictionary({{QStringLiteral("assetId"), QStringLiteral("A1")}});
    EXPECT_EQ(event->assetId, QStringLiteral("A1"));
    // Pointers to the members let one loop check six fields. A QString that is null also counts as
    // empty, so isEmpty() alone would not prove the default was set; the isNull() check does.
    for (const QString *field : {&event->eventName, &event->eventCity, &event->eventState, &event->eventId,
                                 &event->assetTypeId, &event->regStatus}) {
        EXPECT_TRUE(field->isEmpty());
        EXPECT_FALSE(field->isNull());
    }
    EXPECT_FALSE(event->eventDate.isValid());
    EXPECT_EQ(event->coordinate.latitude, 0.0);
    EXPECT_EQ(event->coordinate.longitude, 0.0);
    EXPECT_TRUE(event->metaInterestNameArray.isEmpty());
    EXPECT_FALSE(event->registerButtonEnabled());
    // Fields a row does not carry stay null for the detail to fill.
    EXPECT_TRUE(event->eventAddress.isNull());
}

// Rows are read one after another with one kept reader: a change of the
// device's zone between them still gives local midnight of the new zone.
TEST(MovaraEventRow, DatesFollowTheDevicesZoneFromRowToRow)
{
    // Chicago comes back at the end so that a return to an earlier zone is covered as well as a
    // move to a new one.
    for (const char *name : {"America/Chicago", "Asia/Tokyo", "Asia/Kolkata", "America/Chicago"}) {
        SCOPED_TRACE(name);
        EventsTimeZone zone(name);
        // Two rows per zone make the kept reader work twice without a zone change in between. The
        // padding in arg() turns day 6 into "05/06/2016", the two-digit form that the row dates
        // use.
        for (int day = 6; day <= 7; ++day) {
            const auto event = MovaraEvent::eventFromDictionary(
                {{QStringLiteral("eventDate"), QStringLiteral("05/%1/2016").arg(day, 2, 10, QLatin1Char('0'))}});
            EXPECT_EQ(event->eventDate, QDateTime(QDate(2016, 5, day), QTime(0, 0), QTimeZone(name)));
        }
        // Text that does not parse is read before the zone changes again, so the next round also
        // shows that a failed read leaves the reader usable.
        EXPECT_FALSE(MovaraEvent::eventFromDictionary({{QStringLiteral("eventDate"), QStringLiteral("5/7/16x")}})
                         ->eventDate.isValid());
    }
}

TEST(MovaraEventRow, AFullRowReadsEveryFieldAndNullsAreEmpty)
{
    EventsTimeZone zone("America/Chicago");
    // The value types are mixed on purpose: the state is an explicit null and the longitude is a
    // number in text form, while the latitude is a plain double.
    const auto event = MovaraEvent::eventFromDictionary({
        {QStringLiteral("assetId"), QStringLiteral("A2")},
        {QStringLiteral("assetTypeId"), QStringLiteral("T")},
        {QStringLiteral("eventName"), QStringLiteral("Lakeside 5K")},
        {QStringLiteral("eventId"), QStringLiteral("E2")},
        {QStringLiteral("city"), QStringLiteral("Austin")},
        {QStringLiteral("state"), QVariant::fromValue(nullptr)},
        {QStringLiteral("eventDate"), QStringLiteral("05/07/2016")},
        {QStringLiteral("latitude"), 33.0123456789},
        {QStringLiteral("longitude"), QStringLiteral("-97.5")},
        {QStringLiteral("regStatus"), QStringLiteral("reg-open")},
        {QStringLiteral("metaInterestNames"), QVariantList{QStringLiteral("Running"), QStringLiteral("5K")}},
    });
    EXPECT_EQ(event->eventName, QStringLiteral("Lakeside 5K"));
    EXPECT_EQ(event->eventCity, QStringLiteral("Austin"));
    EXPECT_EQ(event->eventState, QString(QStringLiteral("")));
    // Local midnight of that day in the device's zone.
    EXPECT_EQ(event->eventDate, QDateTime(QDate(2016, 5, 7), QTime(0, 0), QTimeZone("America/Chicago")));
    // Kept to single precision, as the service's rows always were.
    EXPECT_EQ(event->coordinate.latitude, 33.01234436035156);
    // -97.5 has an exact single-precision form, so the text comes through unchanged, whereas the
    // latitude above is visibly rounded.
    EXPECT_EQ(event->coordinate.longitude, -97.5);
    EXPECT_EQ(event->metaInterestNameArray, (QStringList{QStringLiteral("Running"), QStringLiteral("5K")}));
    EXPECT_TRUE(event->registerButtonEnabled());
}

// One key and one value of a row, with the check to run on the event built from them. The other
// fields of that event hold their defaults, so a check should look just at what its key affects.
struct RowValueCase
{
    const char *name;
    const char *key;
    QVariant value;
    std::function<void(const MovaraEvent &)> check;
};

class MovaraEventRowValue : public ::testing::TestWithParam<RowValueCase>
{
};

TEST_P(MovaraEventRowValue, ReadsWithoutFailing)
{
    const RowValueCase &row = GetParam();
    GetParam().check(*MovaraEvent::eventFromDictionary({{QString::fromLatin1(row.key), row.value}}));
}

// The name generator uses the name member as the test's suffix, so names must be unique and made
// of letters, digits or underscores. "02/31/2016" has the right pattern but is no calendar day,
// which tells validation of the date apart from matching of the text. "40.7127753" becomes
// 40.71277618408203, the nearest single-precision value.
INSTANTIATE_TEST_SUITE_P(
    Rows, MovaraEventRowValue,
    ::testing::Values(
        RowValueCase{"IsoDateIsNoDate", "eventDate", QStringLiteral("2016-05-07"),
                     [](const MovaraEvent &e) { EXPECT_FALSE(e.eventDate.isValid()); }},
        RowValueCase{"ImpossibleDayIsNoDate", "eventDate", QStringLiteral("02/31/2016"),
                     [](const MovaraEvent &e) { EXPECT_FALSE(e.eventDate.isValid()); }},
        RowValueCase{"WordLatitudeIsZero", "latitude", QStringLiteral("north"),
                     [](const MovaraEvent &e) { EXPECT_EQ(e.coordinate.latitude, 0.0); }},
        RowValueCase{"NumericTextLatitudeIsSinglePrecision", "latitude", QStringLiteral("40.7127753"),
                     [](const MovaraEvent &e) { EXPECT_EQ(e.coordinate.latitude, 40.71277618408203); }},
        RowValueCase{"CapitalStatusIsClosed", "regStatus", QStringLiteral("REG-OPEN"),
                     [](const MovaraEvent &e) { EXPECT_FALSE(e.registerButtonEnabled()); }},
        RowValueCase{"UnavailableStatusIsClosed", "regStatus", QStringLiteral("reg-unavailable"),
                     [](const MovaraEvent &e) { EXPECT_FALSE(e.registerButtonEnabled()); }}),
    [](const ::testing::TestParamInfo<RowValueCase> &info) { return std::string(info.param.name); });

// Covers the two derived texts. An empty street is left out together with its separator, giving
// "Austin, TX" rather than ", Austin, TX", and an event with no parts gives empty text.
TEST(MovaraEventDerived, AddressJoinsWhatIsThereAndAboutFallsBackToInfo)
{
    MovaraEvent event;
    event.eventAddress = QStringLiteral("");
    event.eventCity = QStringLiteral("Austin");
    event.eventState = QStringLiteral("TX");
    EXPECT_EQ(event.actualAddress(), QStringLiteral("Austin, TX"));
    event.eventAddress = QStringLiteral("1 Lake Rd");
    EXPECT_EQ(event.actualAddress(), QStringLiteral("1 Lake Rd, Austin, TX"));
    EXPECT_EQ(MovaraEvent().actualAddress(), QString(QStringLiteral("")));

    // An empty description counts as absent, so the result falls back to eventInfo. That is still
    // null here, and the null is passed on until the info is set; a description with text then
    // wins over it.
    event.eventDescription = QStringLiteral("");
    EXPECT_TRUE(event.actualAbout().isNull());
    event.eventInfo = QStringLiteral("Info");
    EXPECT_EQ(event.actualAbout(), QStringLiteral("Info"));
    event.eventDescription = QStringLiteral("About");
    EXPECT_EQ(event.actualAbout(), QStringLiteral("About"));
}

// The city is set beforehand and the state is not, so one call shows both outcomes: "Dallas" is
// ignored and "TX" is taken.
TEST(MovaraEventDetail, OlderDetailFillsCityAndStateOnlyWhileNull)
{
    MovaraEvent event;
    event.eventCity = QStringLiteral("Austin");
    event.setWithDictionary({{QStringLiteral("eventCity"), QStringLiteral("Dallas")},
                             {QStringLiteral("eventState"), QStringLiteral("TX")},
                             {QStringLiteral("eventURL"), QStringLiteral("https://example.org/e")},
                             {QStringLiteral("assetImages"), QStringLiteral("not a list")},
                             {QStringLiteral("latitude"), 30.1}});
    EXPECT_EQ(event.eventCity, QStringLiteral("Austin"));
    EXPECT_EQ(event.eventState, QStringLiteral("TX"));
    EXPECT_EQ(event.eventDetailsURL, QStringLiteral("https://example.org/e"));
    // The dictionary carries no registration status, so this is the value the detail sets by
    // default. The assetImages text that is not a list gives no photos and does not stop the other
    // fields from being read.
    EXPECT_EQ(event.regStatus, QStringLiteral("reg-unavailable"));
    EXPECT_TRUE(event.photosArray.isEmpty());
    // Single precision would give about 30.1000004 and fail this exact comparison, so the detail
    // must not share the rows' rounding.
    EXPECT_EQ(event.coordinate.latitude, 30.1);   // full precision here
}

// A complete detail with identity, favourite and view count at the top level and the rest under
// "event". It returns a new map on each call, so a test can remove members without affecting
// another.
QVariantMap detailObject()
{
    return {{QStringLiteral("eventId"), QStringLiteral("E9")},
            {QStringLiteral("assetId"), QStringLiteral("A9")},
            {QStringLiteral("eventName"), QStringLiteral("River Run")},
            {QStringLiteral("isFavorite"), true},
            {QStringLiteral("eventViewNumber"), 17},
            {QStringLiteral("event"),
             QVariantMap{{QStringLiteral("eventCity"), QStringLiteral("Portland")},
                         {QStringLiteral("eventURL"), QStringLiteral("https://example.org/river")},
                         {QStringLiteral("eventRegStatus"), QStringLiteral("reg-open")},
                         {QStringLiteral("latitude"), 45.5},
                         {QStringLiteral("longitude"), -122.6},
                         {QStringLiteral("metaInterestNames"), QVariantList{QStringLiteral("Running")}},
                         {QStringLiteral("assetImages"),
                          QVariantList{QVariantMap{{QStringLiteral("imageUrlAdr"), QStringLiteral("https://x/1.png")}}}}}}};
}

TEST(KovaEventDetail, ReadsTopLevelAndEventMembers)
{
    platform::Error error;
    const auto event = KovaEvent::fromDictionary(detailObject(), &error);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->assetId, QStringLiteral("A9"));
    EXPECT_EQ(event->eventCity, QStringLiteral("Portland"));
    EXPECT_EQ(event->eventURL, QStringLiteral("https://example.org/river"));
    EXPECT_EQ(event->latitude, 45.5);
    EXPECT_TRUE(event->registerButtonEnabled());
    EXPECT_TRUE(event->isFavorite.toBool());
    EXPECT_EQ(event->eventViewNumber.toInt(), 17);
    // Stops the test when the size is wrong, because at(0) on an empty list would be out of range.
    ASSERT_EQ(event->assetImages.size(), 1);
    EXPECT_EQ(event->assetImages.at(0)->imageUrlAdr, QStringLiteral("https://x/1.png"));
    EXPECT_EQ(event->metaInterestNames, QVariantList{QStringLiteral("Running")});
    // Pins the size of the key map, so adding or removing a mapped key means changing this number
    // too.
    EXPECT_EQ(KovaEvent::keyMapper().size(), 23);
}

TEST(KovaEventDetail, NoCoordinateNoRecord)
{
    QVariantMap withoutLatitude = detailObject();
    // value() returns a copy, so the shortened inner map has to be inserted again before the outer
    // one lacks the latitude.
    QVariantMap inner = withoutLatitude.value(QStringLiteral("event")).toMap();
    inner.remove(QStringLiteral("latitude"));
    withoutLatitude.insert(QStringLiteral("event"), inner);
    platform::Error error;
    EXPECT_FALSE(KovaEvent::fromDictionary(withoutLatitude, &error));
    QVariantMap withoutEvent = detailObject();
    withoutEvent.remove(QStringLiteral("event"));
    EXPECT_FALSE(KovaEvent::fromDictionary(withoutEvent, &error));
}

// A holder of the rows must not see them vanish when a new search starts. Therefore reset() has to
// put a new list in place; clearing the shared one would empty handedOut as well.
TEST(PaginationState, ResetStartsANewListAndLeavesAHandedOutOneAlone)
{
    Pagination pagination;
    EXPECT_EQ(pagination.currentPage, 1u);
    EXPECT_EQ(pagination.perPage, 30u);
    pagination.dataArray->append(std::make_shared<MovaraEvent>());
    pagination.currentPage = 3;
    // Copies the handle and not the rows, so both names refer to the same list until the reset.
    const Pagination::Rows handedOut = pagination.dataArray;
    pagination.reset();
    EXPECT_EQ(pagination.currentPage, 1u);
    EXPECT_TRUE(pagination.dataArray->isEmpty());
    EXPECT_EQ(handedOut->size(), 1);
    EXPECT_FALSE(pagination.canLoadMore());
}

} // namespace
} // namespace kova::test
