#include "app/services/events/GPSLocationPicker.h"
#include "app/services/events/GeolocationLoader.h"
#include "app/services/events/LocalPlaceGeocoder.h"
#include "app/services/events/MapLocationSearch.h"
#include "tests/app/services/events/EventClientTestSupport.h"
#include "tests/support/ScriptedPositionSource.h"

#include "platform/location/LocationAuthorization.h"


namespace kova::test {
namespace {

using platform::LocationAuthorization;
using platform::LocationAuthorizationStatus;
using platform::Placemark;

// A geocoder the test answers by hand.
class HeldGeocoder : public platform::ReverseGeocoder
{
public:
    void reverseGeocodeLocation(const platform::Location &location, Completion completion) override
    {
        asked << location;
        pending << std::move(completion);
    }
    void answer(const QList<Placemark> &placemarks, const std::optional<platform::Error> &error = std::nullopt)
    {
        ASSERT_FALSE(pending.isEmpty());
        pending.takeFirst()(placemarks, error);
    }
    QList<platform::Location> asked;
    QList<Completion> pending;
};

struct PickerOutcome
{
    QList<LocationPtr> places;
    QList<std::optional<platform::Error>> errors;
    GPSLocationPicker::Completion completion()
    {
        return [this](LocationPtr place, const std::optional<platform::Error> &error) {
            places << place;
            errors << error;
        };
    }
};

platform::Location fixAt(double latitude, double longitude)
{
    platform::Location fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.horizontalAccuracy = 10;
    return fix;
}

const Placemark kAustin{QStringLiteral("Austin"), QStringLiteral("TX"), QStringLiteral("US"),
                        QStringLiteral("United States"), QStringLiteral("73301")};

// The shared picker over a scripted positioning source (or none) and a
// geocoder the test answers, on a manual clock.
class PickerFixture
{
protected:
    platform::ScopedManualClock pickerClock;
    std::shared_ptr<HeldGeocoder> geocoder = std::make_shared<HeldGeocoder>();
    bool noPositioning = false;
    QList<LocationAuthorizationStatus> asked;
    GPSLocationPicker &picker = GPSLocationPicker::shareGPSLocationPicker();

    void setUpPicker()
    {
        LocationAuthorization::reset();
        LocationAuthorization::setRequestHandler([this](LocationAuthorizationStatus requested) {
            asked << requested;
            return LocationAuthorizationStatus::authorizedWhenInUse;
        });
        platform::LocationManager::usePositionSourceForTests([this](QObject *parent) -> QGeoPositionInfoSource * {
            return noPositioning ? nullptr : new ScriptedPositionSource(parent);
        });
        platform::ReverseGeocoder::setCurrent(geocoder);
        QCoreApplication::processEvents();
    }
    void tearDownPicker()
    {
        picker.stop();
        platform::ReverseGeocoder::setCurrent(nullptr);
        platform::LocationManager::usePositionSourceForTests(std::nullopt);
        LocationAuthorization::reset();
        QCoreApplication::processEvents();
    }
};

class PickerTest : public ::testing::Test, protected PickerFixture
{
protected:
    void SetUp() override
    {
        resetAppData();
        setUpPicker();
    }
    void TearDown() override { tearDownPicker(); }
};

TEST_F(PickerTest, EachBatchBeforeStopCompletesWithThePlaceOfItsFirstFix)
{
    PickerOutcome outcome;
    picker.startLocationAndCompletion(outcome.completion());
    EXPECT_EQ(asked, QList{LocationAuthorizationStatus::authorizedWhenInUse});

    picker.locationManager().deliverLocations({fixAt(30.27, -97.74), fixAt(1, 1)});
    ASSERT_EQ(geocoder->asked.size(), 1);
    EXPECT_EQ(geocoder->asked.at(0).latitude, 30.27);
    geocoder->answer({kAustin});
    picker.locationManager().deliverLocations({fixAt(30.28, -97.75)});
    geocoder->answer({Placemark{QStringLiteral("Round Rock"), QStringLiteral("TX"), QStringLiteral("US"), {}, {}}});

    ASSERT_EQ(outcome.places.size(), 2);
    ASSERT_TRUE(outcome.places.at(0));
    EXPECT_EQ(outcome.places.at(0)->name, QStringLiteral("Austin, TX, US"));
    EXPECT_EQ(outcome.places.at(0)->zip, QStringLiteral("73301"));
    EXPECT_FALSE(outcome.places.at(0)->isChosenPlace);
    EXPECT_EQ(outcome.places.at(0)->latitude, 0.0);
    EXPECT_EQ(outcome.places.at(1)->name, QStringLiteral("Round Rock, TX, US"));
    EXPECT_TRUE(outcome.places.at(1)->zip.isNull());
    EXPECT_EQ(outcome.errors, (QList<std::optional<platform::Error>>{std::nullopt, std::nullopt}));
}

TEST_F(PickerTest, StopAndANewRequestSilenceAnswersStillOnTheirWay)
{
    PickerOutcome first;
    picker.startLocationAndCompletion(first.completion());
    picker.locationManager().deliverLocations({fixAt(30.27, -97.74)});
    picker.stop();
    geocoder->answer({kAustin});
    picker.locationManager().deliverError(platform::Error::make(QStringLiteral("LocationErrorDomain"), 0, QString()));
    picker.locationManager().deliverLocations({fixAt(30.27, -97.74)});
    EXPECT_TRUE(first.places.isEmpty());
    EXPECT_EQ(geocoder->asked.size(), 1);

    // A geocoding of the first request that ends after a second one started
    // goes to neither.
    PickerOutcome second;
    picker.startLocationAndCompletion(first.completion());
    picker.locationManager().deliverLocations({fixAt(30.27, -97.74)});
    picker.startLocationAndCompletion(second.completion());
    geocoder->answer({kAustin});
    EXPECT_TRUE(first.places.isEmpty());
    EXPECT_TRUE(second.places.isEmpty());
}

TEST_F(PickerTest, ErrorsPassThroughAndANamelessPlaceIsMinusOne)
{
    PickerOutcome outcome;
    picker.startLocationAndCompletion(outcome.completion());
    const auto denied = platform::Error::make(QStringLiteral("LocationErrorDomain"), 0, QStringLiteral("denied"));
    picker.locationManager().deliverError(denied);
    picker.locationManager().deliverLocations({fixAt(30.27, -97.74)});
    const auto geocoderError = platform::Error::make(QStringLiteral("GeocoderErrorDomain"), 2, QStringLiteral("busy"));
    geocoder->answer({}, geocoderError);
    picker.locationManager().deliverLocations({fixAt(30.27, -97.74)});
    geocoder->answer({Placemark{{}, {}, {}, QStringLiteral("United States"), QStringLiteral("73301")}});

    ASSERT_EQ(outcome.errors.size(), 3);
    EXPECT_EQ(outcome.errors.at(0), denied);
    EXPECT_EQ(outcome.errors.at(1), geocoderError);
    ASSERT_TRUE(outcome.errors.at(2));
    EXPECT_EQ(outcome.errors.at(2)->domain, QStringLiteral("reverse Geocode ErrorDomain"));
    EXPECT_EQ(outcome.errors.at(2)->code, -1);
    EXPECT_FALSE(outcome.places.at(2));
}

TEST_F(PickerTest, WithoutAFixOrErrorIn15SecondsItCompletesOnceWithAnError)
{
    noPositioning = true;
    PickerOutcome outcome;
    picker.startLocationAndCompletion(outcome.completion());
    pickerClock.clock.advance(14.9);
    EXPECT_TRUE(outcome.errors.isEmpty());
    pickerClock.clock.advance(0.1);
    ASSERT_EQ(outcome.errors.size(), 1);
    ASSERT_TRUE(outcome.errors.at(0));
    EXPECT_EQ(outcome.errors.at(0)->domain, GPSLocationPicker::kPickerErrorDomain);
    EXPECT_EQ(outcome.errors.at(0)->code, GPSLocationPicker::NoFix);
    EXPECT_TRUE(picker.isStop());
    pickerClock.clock.advance(60);
    EXPECT_EQ(outcome.errors.size(), 1);

    // A fix in time cancels the time-out.
    noPositioning = false;
    PickerOutcome fixed;
    picker.startLocationAndCompletion(fixed.completion());
    pickerClock.clock.advance(5);
    picker.locationManager().deliverLocations({fixAt(30.27, -97.74)});
    pickerClock.clock.advance(60);
    EXPECT_TRUE(fixed.errors.isEmpty());
}

TEST_F(PickerTest, EachGrantWritesOneSecurityEventWithoutSourceUserWhenSignedOut)
{
    PickerOutcome outcome;
    picker.startLocationAndCompletion(outcome.completion());
    QCoreApplication::processEvents();
    picker.stop();
    picker.startLocationAndCompletion(outcome.completion());   // granted already
    QCoreApplication::processEvents();
    QList<QVariantMap> records = securityLogRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).value(QStringLiteral("EventMessage")).toString(),
              QStringLiteral("request location in gps location picker"));
    EXPECT_FALSE(records.at(0).contains(QStringLiteral("SourceUser")));

    LocationAuthorization::setStatus(LocationAuthorizationStatus::denied);
    LocationAuthorization::setStatus(LocationAuthorizationStatus::authorizedWhenInUse);
    QCoreApplication::processEvents();
    EXPECT_EQ(securityLogRecords().size(), 2);
}

// ---- The local geocoder ------------------------------------------------------

class LocalGeocoderTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        LocalPlaceGeocoder::install();
    }
};

TEST_F(LocalGeocoderTest, AnswersTheStoredLocalPlaceMarkedAsChosen)
{
    MovaraSearchSettings settings;
    settings.locationName = QStringLiteral("Austin, TX");
    settings.locationZIP = QStringLiteral("73301");
    MovaraSearchSettings::saveSearchSettings(settings);

    PickerOutcome outcome;
    picker.startLocationAndCompletion(outcome.completion());
    picker.locationManager().deliverLocations({fixAt(52.0, 5.0)});
    ASSERT_TRUE(waitUntil([&] { return !outcome.places.isEmpty(); }));
    ASSERT_TRUE(outcome.places.at(0));
    EXPECT_EQ(outcome.places.at(0)->name, QStringLiteral("Austin, TX"));
    EXPECT_EQ(outcome.places.at(0)->zip, QStringLiteral("73301"));
    EXPECT_TRUE(outcome.places.at(0)->isChosenPlace);
}

TEST_F(LocalGeocoderTest, WithoutALocalPlaceItFailsMinusOne)
{
    for (const QString &scope : {MovaraSearchSettings::kScopeLocal, MovaraSearchSettings::kScopeEverywhere}) {
        MovaraSearchSettings settings;
        settings.searchScope = scope;
        settings.locationName = scope == MovaraSearchSettings::kScopeLocal ? QString() : QStringLiteral("Austin, TX");
        MovaraSearchSettings::saveSearchSettings(settings);
        std::optional<platform::Error> error;
        bool answered = false;
        platform::ReverseGeocoder::current()->reverseGeocodeLocation(
            fixAt(1, 1), [&](const QList<Placemark> &placemarks, const std::optional<platform::Error> &e) {
                answered = true;
                EXPECT_TRUE(placemarks.isEmpty());
                error = e;
            });
        ASSERT_TRUE(waitUntil([&] { return answered; }));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, -1);
    }
}

// ---- Signed in: the event's source user -----------------------------------------

class PickerSignedInTest : public EventClientTest, protected PickerFixture
{
protected:
    void SetUp() override
    {
        EventClientTest::SetUp();
        setUpPicker();
    }
    void TearDown() override
    {
        tearDownPicker();
        EventClientTest::TearDown();
    }
};

TEST_F(PickerSignedInTest, TheGrantNamesTheSignedInUser)
{
    signIn();
    PickerOutcome outcome;
    picker.startLocationAndCompletion(outcome.completion());
    QCoreApplication::processEvents();
    const QList<QVariantMap> records = securityLogRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).value(QStringLiteral("SourceUser")).toString(), QStringLiteral("12"));
}

// ---- City search -----------------------------------------------------------------

class RecordingCityDelegate : public MapLocationSearchDelegate
{
public:
    void locationSearchDidComplete(const QList<MapLocationPtr> &places) override { completed << places; }
    void locationSearchDidFail(const std::optional<platform::Error> &error) override { failed << error; }
    QList<QList<MapLocationPtr>> completed;
    QList<std::optional<platform::Error>> failed;
};

class CitySearchTest : public EventClientTest
{
protected:
    RecordingCityDelegate delegate;
    std::unique_ptr<MapLocationSearch> search = std::make_unique<MapLocationSearch>();
    void SetUp() override
    {
        EventClientTest::SetUp();
        search->setDelegate(&delegate);
    }
    void TearDown() override
    {
        search.reset();
        EventClientTest::TearDown();
    }
    int answers() const { return delegate.completed.size() + delegate.failed.size(); }
};

TEST_F(CitySearchTest, ASignedSearchFindsACityAndAnUnknownOneFindsNothing)
{
    search->geolocateWithString(QStringLiteral("Austin"));
    ASSERT_TRUE(waitUntil([&] { return answers() == 1; }));
    ASSERT_EQ(delegate.completed.size(), 1);
    ASSERT_EQ(delegate.completed.at(0).size(), 1);
    const MapLocationPtr place = delegate.completed.at(0).at(0);
    EXPECT_EQ(place->name(), QStringLiteral("Austin, TX, USA"));
    EXPECT_EQ(place->zipCode, QStringLiteral("73301"));
    const auto sent = eventRequests(QStringLiteral("/rest/v4/mmo/searchCityByKeywords"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).method, QStringLiteral("GET"));
    EXPECT_EQ(sent.at(0).queryValue(QStringLiteral("q")), QStringLiteral("Austin"));
    EXPECT_EQ(sent.at(0).header(QStringLiteral("auth_key")).size(), 64);

    // Encoded by the client base and signed over the text as typed: the
    // service reads it back whole, so the signature holds.
    search->geolocateWithString(QStringLiteral("St. Paul & Co+ #1"));
    ASSERT_TRUE(waitUntil([&] { return answers() == 2; }));
    EXPECT_EQ(eventRequests(QStringLiteral("/rest/v4/mmo/searchCityByKeywords")).last().queryValue(QStringLiteral("q")),
              QStringLiteral("St. Paul & Co+ #1"));
    ASSERT_EQ(delegate.completed.size(), 2);
    EXPECT_TRUE(delegate.completed.at(1).isEmpty());
    EXPECT_TRUE(delegate.failed.isEmpty());
}

TEST_F(CitySearchTest, ANewSearchCancelsThePendingOneWhichReportsNothing)
{
    events->scriptFault(QStringLiteral("/rest/v4/mmo/searchCityByKeywords"), EventEndpoints::Fault::Hold);
    search->geolocateWithString(QStringLiteral("Austin"));
    ASSERT_TRUE(waitUntil([&] { return apiService.requestCount() == 1; }));
    const qsizetype finished = replies->size();
    search->geolocateWithString(QStringLiteral("Denver"));
    ASSERT_TRUE(waitUntil([&] { return answers() == 1; }));
    // The cancelled request ends too (as a cancellation) and reports nothing.
    ASSERT_TRUE(releaseUntilReplies(finished, 2));
    ASSERT_EQ(delegate.completed.size(), 1);
    EXPECT_EQ(delegate.completed.at(0).value(0)->city, QStringLiteral("Denver"));
    EXPECT_TRUE(delegate.failed.isEmpty());
}

TEST_F(CitySearchTest, ANullKeywordFailsAtOnceWithoutAnErrorAndAServerErrorFails)
{
    SearchCityAPIManager manager;
    int failures = 0;
    const QString id = manager.searchCityByKeyword(QString(), nullptr,
                                                   [&](const QString &requestId, const std::optional<platform::Error> &e) {
                                                       ++failures;
                                                       EXPECT_TRUE(requestId.isNull());
                                                       EXPECT_FALSE(e);
                                                   });
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(apiService.requestCount(), 0);

    events->scriptFault(QStringLiteral("/rest/v4/mmo/searchCityByKeywords"), EventEndpoints::Fault::ServerError);
    search->geolocateWithString(QStringLiteral("Austin"));
    ASSERT_TRUE(waitUntil([&] { return answers() == 1; }));
    ASSERT_EQ(delegate.failed.size(), 1);
    EXPECT_TRUE(delegate.failed.at(0));
}

TEST_F(CitySearchTest, APositionIsNamedByTheInstalledGeocoder)
{
    auto geocoder = std::make_shared<HeldGeocoder>();
    platform::ReverseGeocoder::setCurrent(geocoder);
    QList<MapLocationPtr> places;
    QList<std::optional<platform::Error>> errors;
    const auto completion = [&](MapLocationPtr place, const std::optional<platform::Error> &error) {
        places << place;
        errors << error;
    };
    search->geocodeLocation(fixAt(30.27, -97.74), completion);
    geocoder->answer({Placemark{QStringLiteral("Austin"), QStringLiteral("Texas"), QStringLiteral("US"),
                                QStringLiteral("United States"), QStringLiteral("73301")}});
    search->geocodeLocation(fixAt(0, 0), completion);
    const auto none = platform::Error::make(QStringLiteral("GeocoderErrorDomain"), 2, QString());
    geocoder->answer({}, none);
    platform::ReverseGeocoder::setCurrent(nullptr);

    ASSERT_EQ(places.size(), 2);
    ASSERT_TRUE(places.at(0));
    EXPECT_EQ(places.at(0)->city, QStringLiteral("Austin"));
    EXPECT_EQ(places.at(0)->stateCode, QStringLiteral("Texas"));
    EXPECT_EQ(places.at(0)->stateName, QStringLiteral("Texas"));
    EXPECT_EQ(places.at(0)->country, QStringLiteral("United States"));
    EXPECT_EQ(places.at(0)->zipCode, QStringLiteral("73301"));
    EXPECT_TRUE(places.at(0)->formattedAddress.isNull());
    EXPECT_FALSE(places.at(1));
    EXPECT_EQ(errors.at(1), none);
}

// ---- Geocoding web service --------------------------------------------------------

class RecordingGeolocationDelegate : public GeolocationLoaderDelegate
{
public:
    void geolocationDidComplete(const QList<LocationPtr> &places) override { completed << places; }
    void geolocationDidFail(const platform::Error &error) override { failed << error; }
    QList<QList<LocationPtr>> completed;
    QList<platform::Error> failed;
};

class GeolocationLoaderTest : public EventClientTest
{
protected:
    std::shared_ptr<RecordingGeolocationDelegate> delegate = std::make_shared<RecordingGeolocationDelegate>();
    GeolocationLoader loader;
    void SetUp() override
    {
        EventClientTest::SetUp();
        loader.setDelegate(delegate);
    }
};

TEST_F(GeolocationLoaderTest, WithoutAnHttpsAddressItFailsWith13AndSendsNothing)
{
    for (const QString &address : {QString(), apiService.baseUrl().replace(QStringLiteral("https"), QStringLiteral("http")),
                                   QStringLiteral("https://user:secret@127.0.0.1/geocode")}) {
        AppSettings::setValue(address.isEmpty() ? QVariant() : QVariant(address), GeolocationLoader::kGeolocationServiceURL);
        const int before = delegate->failed.size();
        loader.geolocateWithString(QStringLiteral("Austin TX"));
        EXPECT_EQ(delegate->failed.size(), before);   // never inside the call
        ASSERT_TRUE(waitUntil([&] { return delegate->failed.size() == before + 1; }));
        EXPECT_EQ(delegate->failed.last().domain, QStringLiteral("GeolocationLoader"));
        EXPECT_EQ(delegate->failed.last().code, 13);
    }
    EXPECT_EQ(apiService.requestCount(), 0);
}

TEST_F(GeolocationLoaderTest, AsksTheServiceWithoutCredentialsAndReadsItsResults)
{
    signIn();
    AppSettings::setValue(apiService.baseUrl() + QStringLiteral("/geocode/json?sensor=false"),
                          GeolocationLoader::kGeolocationServiceURL);
    apiService.enqueue(
        QStringLiteral("GET"), QStringLiteral("/geocode/json"),
        ScriptedAnswer::json(QVariantMap{
            {QStringLiteral("status"), QStringLiteral("OK")},
            {QStringLiteral("results"),
             QVariantList{QVariantMap{{QStringLiteral("formatted_address"), QStringLiteral("Austin, TX, USA")},
                                      {QStringLiteral("geometry"),
                                       QVariantMap{{QStringLiteral("location"),
                                                    QVariantMap{{QStringLiteral("lat"), 30.2672},
                                                                {QStringLiteral("lng"), -97.7431}}}}}}}}}));
    apiService.enqueue(QStringLiteral("GET"), QStringLiteral("/geocode/json"),
                       ScriptedAnswer::json(QVariantMap{{QStringLiteral("status"), QStringLiteral("ZERO_RESULTS")}}));
    loader.geolocateWithString(QStringLiteral("Austin TX"));
    ASSERT_TRUE(waitUntil([&] { return !delegate->completed.isEmpty() || !delegate->failed.isEmpty(); }));
    ASSERT_EQ(delegate->completed.size(), 1);
    ASSERT_EQ(delegate->completed.at(0).size(), 1);
    EXPECT_EQ(delegate->completed.at(0).at(0)->name, QStringLiteral("Austin, TX, USA"));
    EXPECT_EQ(delegate->completed.at(0).at(0)->latitude, 30.2672);
    const RecordedRequest sent = apiService.requests().last();
    EXPECT_EQ(sent.queryValue(QStringLiteral("sensor")), QStringLiteral("false"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("address")), QStringLiteral("Austin TX"));
    EXPECT_TRUE(sent.header(QStringLiteral("Authorization")).isEmpty());

    loader.geolocateWithString(QStringLiteral("Nowhere"));
    ASSERT_TRUE(waitUntil([&] { return !delegate->failed.isEmpty(); }));
    EXPECT_EQ(delegate->failed.at(0).code, 13);
}

} // namespace
} // namespace kova::test
