/*
 * Checks the process-wide geocoder slot through its life: the built-in default, a fake installed
 * over it, and removal of the fake. The default answers with an error from the event loop, while
 * the fake answers inside the call, so the first part has to wait and the second does not.
 */
#include "platform/location/ReverseGeocoder.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using platform::Placemark;
using platform::ReverseGeocoder;

class FixedGeocoder : public ReverseGeocoder
{
public:
    void reverseGeocodeLocation(const platform::Location &location, Completion completion) override
    {
        asked << location.latitude;
        completion({Placemark{QStringLiteral("Austin"), QStringLiteral("TX"), QStringLiteral("US"),
                              QStringLiteral("United States"), QStringLiteral("73301")}},
                   std::nullopt);
    }
    QList<double> asked;
};

TEST(ReverseGeocoderSlot, TheDefaultFailsLaterAndAnInstalledOneAnswersUntilRemoved)
{
    int answers = 0;
    std::optional<platform::Error> error;
    // The completion writes to locals by reference, so they must outlive the answer; the wait
    // below runs the event loop and holds the test here for it.
    ReverseGeocoder::current()->reverseGeocodeLocation({}, [&](const QList<Placemark> &placemarks,
                                                               const std::optional<platform::Error> &e) {
        ++answers;
        EXPECT_TRUE(placemarks.isEmpty());
        error = e;
    });
    EXPECT_EQ(answers, 0);   // never inside the call
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, ReverseGeocoder::kGeocoderErrorDomain);
    EXPECT_EQ(error->code, ReverseGeocoder::NoGeocoder);

    auto fixed = std::make_shared<FixedGeocoder>();
    ReverseGeocoder::setCurrent(fixed);
    QList<Placemark> found;
    platform::Location at;
    at.latitude = 30.2;
    ReverseGeocoder::current()->reverseGeocodeLocation(at, [&](const QList<Placemark> &p, const auto &) { found = p; });
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).postalCode, QStringLiteral("73301"));
    EXPECT_EQ(fixed->asked, QList<double>{30.2});

    // Null takes the fake out again; the slot outlives this test, so a fake left in it would
    // answer in later ones.
    ReverseGeocoder::setCurrent(nullptr);
    EXPECT_NE(ReverseGeocoder::current(), fixed);
}

} // namespace
