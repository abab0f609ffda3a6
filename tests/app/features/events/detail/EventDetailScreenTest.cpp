/*
 * Opens the event detail page against a scripted event service and checks what a user meets there:
 * the filled sections, their layout, dates, failures, favourites, the maps link, registration,
 * sharing and going back. A test first sets the service's answer, then opens the page, and waits
 * for pending work before it reads widgets, recorded requests or the addresses handed to the
 * opener. Layout, dates and failed loads are parameterised, each running one body over several
 * cases. Some checks read pixels from grabbed images, so they prove what is drawn and not just
 * what is set.
 */
#include "app/features/events/detail/EventActivityItemProvider.h"
#include "app/features/events/detail/KovaEventAboutView.h"
#include "app/features/events/detail/KovaEventAddressView.h"
#include "app/features/events/detail/KovaEventDateView.h"
#include "app/features/events/detail/KovaEventOrganizerView.h"
#include "app/features/events/detail/KovaEventRegisterView.h"
#include "app/features/events/detail/KovaEventTitleView.h"
#include "app/features/events/detail/KovaPhotoScrollView.h"
#include "app/features/history/badgescreens/KovaBadgeCongratulationViewController.h"
#include "app/screenkit/shell/KovaSuccessView.h"
#include "platform/mail/MailComposeViewController.h"
#include "platform/mail/MailShareActivity.h"
#include "tests/app/features/events/detail/EventDetailTestSupport.h"

#include "platform/map/MapView.h"
#include "platform/tables/ScrollView.h"
#include "platform/views/ImageView.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/KeysAtWindow.h"
#include "platform/tables/AttributedTextView.h"
#include "platform/views/PageControl.h"

#include <QAccessible>
#include <QLabel>
#include <QClipboard>
#include <QGuiApplication>
#include <QUrlQuery>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

// These paths pick out the recorded requests and name the calls that get a scripted fault. They
// must match what the app posts: with a wrong path, a check that nothing was sent would pass
// without proving anything.
const QString kDetailPath = QStringLiteral("/rest/fitness/getEventDetails");
const QString kCountPath = QStringLiteral("/rest/fitness/countEventActions");
const QString kSavePath = QStringLiteral("/rest/fitness/saveFavoriteEvents");
const QString kDeletePath = QStringLiteral("/rest/fitness/deleteFavoriteEvents");

// Members that leave a detail without photos, description, address and
// organiser.
QVariantMap bareDetail()
{
    // The event's name and its two dates are not overridden, which is why the title and both date
    // sections are still expected in the bare layout.
    return {{QStringLiteral("assetImages"), QVariantList()},  {QStringLiteral("eventDescription"), QString()},
            {QStringLiteral("eventInfo"), QVariant()},        {QStringLiteral("eventAddress"), QString()},
            {QStringLiteral("eventCity"), QString()},         {QStringLiteral("eventState"), QString()},
            {QStringLiteral("organizationName"), QString()},  {QStringLiteral("homePageUrlAdr"), QString()}};
}

// The detail request fills every section from the answer; the pictures
// are requested once, and a second opening requests none.
TEST_F(EventDetailTest, TheDetailFillsTheSectionsAndPicturesLoadOnce)
{
    const QString id = QStringLiteral("evt-001");
    // The month comes first: 08/05/2025 is Tuesday, August 5, whereas a day-first reading would
    // give a day in May. The two dates differ so that swapped sections would show.
    events->setDetailMembers(id, {{QStringLiteral("eventDate"), QStringLiteral("08/05/2025")},
                                  {QStringLiteral("eventCloseDate"), QStringLiteral("08/01/2025")}});
    KovaEventDetailViewController &page = openDetail(id);
    const auto requests = eventRequests(kDetailPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().method, QStringLiteral("POST"));
    const QVariantMap body = bodyOf(requests.first());
    EXPECT_EQ(body.value(QStringLiteral("assetGuid")).toString(), id);
    EXPECT_EQ(body.value(QStringLiteral("apiVersion")).toInt(), 3);
    EXPECT_EQ(body.value(QStringLiteral("appName")).toString(), QStringLiteral("Kova-5K"));

    // Name, city, state and organiser are compared with the catalogue's own entry, so these checks
    // follow the catalogue when its data changes.
    const EventEndpoints::Event race = catalogueEvent(id);
    ASSERT_TRUE(page.eventDetail());
    EXPECT_EQ(page.title(), QStringLiteral("Event"));
    EXPECT_EQ(page.titleView()->titleLabel()->text(), race.eventName);
    EXPECT_EQ(page.dateView()->textView()->text(), QStringLiteral("Tuesday, August 05, 2025"));
    EXPECT_EQ(page.registrationDateView()->textView()->text(), QStringLiteral("Friday, August 01, 2025"));
    EXPECT_EQ(page.registrationDateView()->titleLabel()->text(), QStringLiteral("REGISTRATION CLOSING DATE"));
    EXPECT_EQ(page.photoScrollView()->photoViews().size(), EventEndpoints::kPhotoCount);
    EXPECT_EQ(page.aboutView()->textView()->attributedText().string(), QStringLiteral("A friendly race for every pace."));
    EXPECT_EQ(page.addressView()->addressLabel()->text(),
              QStringLiteral("1 Park Road, ") + race.city + QStringLiteral(", ") + race.state);
    EXPECT_EQ(page.addressView()->mapView()->annotations().size(), 1);
    EXPECT_EQ(page.organizerView()->organizerLabel()->text(), race.organization);
    EXPECT_EQ(page.registerView()->registerButton()->currentTitle(), QStringLiteral("Register Now"));

    // One request for the logo and one for each photo. The total is awaited because the pictures
    // arrive after the detail itself.
    ASSERT_TRUE(settleUntil([&] { return imageRequests() == 1 + EventEndpoints::kPhotoCount; }));
    ASSERT_TRUE(settleUntil([&] { return !page.titleView()->logoImageView()->image().isNull(); }));
    // The view is grabbed as painted, so a logo that was loaded but not drawn would fail here.
    const QImage logo = page.titleView()->logoImageView()->grab().toImage();
    EXPECT_EQ(logo.pixelColor(logo.width() - 8, 6), EventEndpoints::logoColor());

    // The second opening asks for the detail again, making two detail requests, while the picture
    // total has to stay where it was.
    navigation->popViewControllerAnimated(false);
    settle();
    openDetail(id);
    settle();
    EXPECT_EQ(eventRequests(kDetailPath).size(), 2);
    EXPECT_EQ(imageRequests(), 1 + EventEndpoints::kPhotoCount) << "the pictures come from the cache";
}

// By the keyboard the page reads through: Tab reaches its photos (Left and
// Right turn them), its description, read whole, and its organiser's link,
// each scrolled into sight; Return opens the link; the keys scroll the page.
TEST_F(EventDetailTest, TabReadsThePhotosTheDescriptionAndTheOrganisersLink)
{
    const QString id = QStringLiteral("evt-001");
    KovaEventDetailViewController &page = openDetail(id);
    settle();
    QWidget *window = page.view()->window();
    platform::ui::ScrollView *scroll = page.scrollView();
    // Maps the widget's rectangle into the scroll view and asks that all of it fits. In a view 400
    // high, a widget 60 high at y 350 ends at 410 and counts as out of sight.
    const auto inSight = [scroll](QWidget *widget) {
        return scroll->rect().contains(QRect(widget->mapTo(scroll, QPoint()), widget->size()));
    };

    platform::ui::PageControl *photos = page.photoScrollView()->pageControl();
    ASSERT_TRUE(kova::test::tabTo(photos));
    QAccessibleInterface *photosReader = QAccessible::queryAccessibleInterface(photos);
    ASSERT_NE(photosReader, nullptr);
    EXPECT_EQ(photosReader->text(QAccessible::Name), QStringLiteral("Photos"));
    // The page index counts from zero while the reader's text counts from one, so index 1 is read
    // out as page 2.
    kova::test::pressKey(window, Qt::Key_Right);
    EXPECT_EQ(photos->currentPage(), 1);
    EXPECT_EQ(photosReader->text(QAccessible::Value), QStringLiteral("Page 2 of %1").arg(EventEndpoints::kPhotoCount));

    platform::ui::AttributedTextView *description = page.aboutView()->textView();
    ASSERT_TRUE(kova::test::tabTo(description));
    EXPECT_TRUE(inSight(description));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(description)->text(QAccessible::Name),
              QStringLiteral("A friendly race for every pace."));

    platform::ui::AttributedTextView *link = page.organizerView()->textView();
    // Sight is checked right after the Tab that moves the focus, since the next key may scroll the
    // page again.
    ASSERT_TRUE(kova::test::tabTo(link));
    EXPECT_TRUE(inSight(link)) << "the organiser's link is out of sight";
    EXPECT_EQ(link->focusedLink(), 0) << "an address alone is its link at once";
    saveDetailShot(QStringLiteral("event-detail-keys-organiser.png"));
    kova::test::pressKey(window, Qt::Key_Return);
    // Asserted first, because last() must not be called on an empty list.
    ASSERT_FALSE(opener->opened.isEmpty());
    EXPECT_EQ(opener->opened.last(), QUrl(QStringLiteral("https://club.example.org")));

    // Home comes before End so that End starts from the top; the scrolling left by the earlier
    // Tabs cannot satisfy its check.
    kova::test::pressKey(window, Qt::Key_Home);
    EXPECT_EQ(scroll->contentOffset().y(), 0);
    kova::test::pressKey(window, Qt::Key_End);
    EXPECT_EQ(scroll->contentOffset().y(), scroll->maximumContentOffset().y());
}

// Signed in, the opening counts a VIEW of the event's asset id, and the
// badge it earns shows its congratulation; signed out nothing is counted.
TEST_F(EventDetailTest, ViewingCountsOnlyWhenSignedInAndShowsTheEarnedBadge)
{
    // The signed-out opening runs first and has to leave no count request, so the single one found
    // later belongs to the signed-in opening.
    openDetail(QStringLiteral("evt-002"));
    settle();
    EXPECT_TRUE(eventRequests(kCountPath).isEmpty());
    navigation->popViewControllerAnimated(false);
    settle();

    signIn();
    KovaEventDetailViewController &page = openDetail(QStringLiteral("evt-002"));
    // The congratulation follows from the answer to the count, so once it is presented the request
    // has been recorded.
    ASSERT_TRUE(settleUntil([&] { return page.presentedViewController() != nullptr; }));
    const auto counts = eventRequests(kCountPath);
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(bodyOf(counts.first()).value(QStringLiteral("eventId")).toString(), QStringLiteral("evt-002"));
    EXPECT_EQ(bodyOf(counts.first()).value(QStringLiteral("type")).toString(), QStringLiteral("VIEW"));
    EXPECT_TRUE(qobject_cast<KovaBadgeCongratulationViewController *>(page.presentedViewController()));
}

// How the sections stack: all of them without gaps; without photos,
// description, address and organiser the dates sit on the bar's scroll
// area alone and the content ends at the bar.
struct SectionsCase
{
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of letters and digits.
    const char *name;
    bool bare;
};

// Adds the parameter beside the shared fixture instead of inside it, so the plain tests on that
// fixture still run once each.
class EventDetailSections : public EventDetailTest, public ::testing::WithParamInterface<SectionsCase>
{
};

TEST_P(EventDetailSections, StackWithoutGapsAndTheBarAtTheBottom)
{
    // Has to happen before the page opens, as the opening is what fetches the detail.
    if (GetParam().bare)
        events->setDetailMembers(QStringLiteral("evt-001"), bareDetail());
    KovaEventDetailViewController &page = openDetail(QStringLiteral("evt-001"));
    QWidget *root = page.view();
    // The bar takes the bottom 54 and the scroll area the rest. In a page 600 high the bar starts
    // at 546 and the scroll area is 546 high, so the two meet without overlap.
    EXPECT_EQ(page.registerView()->geometry(), QRect(0, root->height() - 54, root->width(), 54));
    EXPECT_EQ(page.scrollView()->geometry(), QRect(0, 0, root->width(), root->height() - 54));
    const QList<QWidget *> stacked = {page.titleView(), page.dateView(), page.registrationDateView(),
                                      page.photoScrollView(), page.aboutView(), page.addressView(),
                                      page.organizerView()};
    // y is where the next visible section has to begin: 15 for the top margin, then moved down by
    // each visible section's height. With heights 80 and 50 the first three sections start at 15,
    // 95 and 145.
    int y = 15;
    int shown = 0;
    for (QWidget *section : stacked) {
        if (section->isHidden()) {
            // A hidden section must also have collapsed to zero height, and it does not move y, so
            // the next visible one closes up to the one before.
            EXPECT_EQ(section->height(), 0);
            continue;
        }
        ++shown;
        EXPECT_EQ(section->y(), y) << section->metaObject()->className();
        EXPECT_EQ(section->x(), 18);
        EXPECT_EQ(section->width(), root->width() - 36);
        y += section->height();
    }
    // The bare detail leaves the title and the two dates. This count also stops the loop from
    // passing when sections are hidden by mistake.
    EXPECT_EQ(shown, GetParam().bare ? 3 : 7);
    // The content is at least as high as the scroll area. In a page 700 high, sections ending at
    // 400 give max(646, 415) = 646, and sections ending at 900 give 915.
    EXPECT_EQ(page.scrollView()->contentSize().height(), std::max(root->height() - 54, y + 15));
    ASSERT_TRUE(settleUntil([&] { return !page.titleView()->logoImageView()->image().isNull(); }));
    const QImage top =
        saveDetailShot(GetParam().bare ? QStringLiteral("detail-bare.png") : QStringLiteral("detail-full.png"));
    // Widget positions are logical while the shot is in device pixels, so the point is scaled: at
    // a ratio of 2, (60, 40) in the window is pixel (120, 80).
    const QPoint inLogo = page.titleView()->mapTo(&window, QPoint(56, 8)) * top.devicePixelRatio();
    EXPECT_EQ(top.pixelColor(inLogo), EventEndpoints::logoColor());
    if (GetParam().bare)
        return;

    // The lower sections: description, address with the red pin on its map, organiser.
    page.scrollView()->setContentOffset(page.scrollView()->maximumContentOffset());
    // Lets the new scroll position reach the screen before the shot is taken and the map is
    // sampled.
    settle();
    const QImage bottom = saveDetailShot(QStringLiteral("detail-full-bottom.png"));
    platform::map::MapView *map = page.addressView()->mapView();
    const auto race = catalogueEvent(QStringLiteral("evt-001"));
    const QPointF place = map->convertCoordinateToPoint({race.latitude, race.longitude});
    // Samples 28 above the coordinate's own point, where the pin's red is expected. High red with
    // low green tells it from pale paper, which is high in both.
    const QPoint head = map->mapTo(&window, QPoint(int(place.x()), int(place.y()) - 28)) * bottom.devicePixelRatio();
    EXPECT_GT(bottom.pixelColor(head).red(), 180);
    EXPECT_LT(bottom.pixelColor(head).green(), 100);
    const QPoint beside = map->mapTo(&window, QPoint(10, 10)) * bottom.devicePixelRatio();
    EXPECT_NE(bottom.pixelColor(beside), map->backgroundColor()) << "the map's drawn paper, not a blank panel";
}

INSTANTIATE_TEST_SUITE_P(Detail, EventDetailSections,
                         ::testing::Values(SectionsCase{"Full", false}, SectionsCase{"Bare", true}),
                         [](const ::testing::TestParamInfo<SectionsCase> &info) { return std::string(info.param.name); });

// The dates read "MM/dd/yyyy"; a missing or other date shows no date.
struct DateCase
{
    const char *name;
    // A variant, so that a case can send no date at all as well as a text.
    QVariant date;
    QString shown;
};

class EventDetailDates : public EventDetailTest, public ::testing::WithParamInterface<DateCase>
{
};

TEST_P(EventDetailDates, ShowTheLongDateOrNothing)
{
    // Both dates get the same value, so one expected text serves both sections.
    events->setDetailMembers(QStringLiteral("evt-003"), {{QStringLiteral("eventDate"), GetParam().date},
                                                         {QStringLiteral("eventCloseDate"), GetParam().date}});
    KovaEventDetailViewController &page = openDetail(QStringLiteral("evt-003"));
    // The detail must exist even when its dates cannot be read: a bad date empties its section but
    // does not fail the load.
    ASSERT_TRUE(page.eventDetail());
    EXPECT_EQ(page.dateView()->textView()->text(), GetParam().shown);
    EXPECT_EQ(page.registrationDateView()->textView()->text(), GetParam().shown);
}

// 05/07/2016 is read as May 7, a Saturday; taken day first it would be in July. The last case is
// the same day written year first, which has to show nothing.
INSTANTIATE_TEST_SUITE_P(
    Detail, EventDetailDates,
    ::testing::Values(DateCase{"Readable", QStringLiteral("05/07/2016"), QStringLiteral("Saturday, May 07, 2016")},
                      DateCase{"Missing", QVariant(), QString()},
                      DateCase{"OtherPattern", QStringLiteral("2016-05-07"), QString()}),
    [](const ::testing::TestParamInfo<DateCase> &info) { return std::string(info.param.name); });

// Registration not open: "Registration Unavailable" on the pale bar, and a
// tap does nothing.
TEST_F(EventDetailTest, AClosedRegistrationCannotBeTapped)
{
    // Actions are totalled by user, and 12 is the user the test signs in as, so a REGISTER counted
    // by the tap would appear in the total below.
    signIn();
    KovaEventDetailViewController &page = openDetail(QStringLiteral("evt-006")); // "reg-unavailable"
    settle();
    platform::ui::Button *button = page.registerView()->registerButton();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), QStringLiteral("Registration Unavailable"));
    tap(button);
    EXPECT_EQ(navigation->topViewController(), &page);
    EXPECT_EQ(events->actionTotal(12, QStringLiteral("REGISTER")), 0);
}

// A failed load: the failure alert, empty sections and a disabled bar. A
// detail without coordinates makes no record: that is a failed load too,
// told as the service's, never a blank page without a word.
struct FailedLoadCase
{
    // Names the test and also goes into the screenshot's file name, so the cases do not overwrite
    // each other's picture.
    const char *name;
    // Chooses how the load fails: true gives an answer without coordinates, false a server error
    // on the detail call.
    bool withoutCoordinates;
    const char *title;
    const char *message;
};

class EventDetailFailedLoad : public EventDetailTest, public ::testing::WithParamInterface<FailedLoadCase>
{
};

TEST_P(EventDetailFailedLoad, ShowsTheAlertAndAnEmptyPage)
{
    if (GetParam().withoutCoordinates)
        events->setHasCoordinates(QStringLiteral("evt-001"), false);
    else
        events->scriptFault(kDetailPath, EventEndpoints::Fault::ServerError);
    KovaEventDetailViewController &page = openDetail(QStringLiteral("evt-001"));
    // Exactly one alert: a failure reported twice would be caught here, and the assertion guards
    // the first() calls that follow.
    ASSERT_EQ(detailAlerts().size(), 1);
    EXPECT_EQ(detailAlerts().first()->title(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(detailAlerts().first()->message(), QString::fromUtf8(GetParam().message));
    EXPECT_FALSE(page.eventDetail());
    EXPECT_TRUE(page.titleView()->titleLabel()->text().isEmpty());
    EXPECT_TRUE(page.dateView()->textView()->text().isEmpty());
    for (QWidget *section : QList<QWidget *>{page.photoScrollView(), page.aboutView(), page.addressView(),
                                             page.organizerView()})
        EXPECT_TRUE(section->isHidden());
    EXPECT_FALSE(page.registerView()->registerButton()->isEnabled());
    // The spinner has to stop on the failure path too, or the page would look as if it were still
    // loading.
    EXPECT_FALSE(page.indicatorView()->isAnimating());
    saveDetailShot(QStringLiteral("detail-failed-%1.png").arg(QString::fromUtf8(GetParam().name)));
    // The bar's own colour is sampled near its left edge. Comparing rgb() works in 8-bit steps, so
    // the expected fractions become 242, 242, 255 and tiny rounding differences do not matter.
    const QImage bar = page.registerView()->grab().toImage();
    EXPECT_EQ(bar.pixelColor(QPoint(4, 30) * bar.devicePixelRatio()).rgb(),
              QColor::fromRgbF(0.9490f, 0.9490f, 1.0f).rgb());
}

// Both cases carry the same message; the title alone tells a network failure from an unusable
// answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventDetailFailedLoad,
    ::testing::Values(FailedLoadCase{"ServerError", false, "Network Problem",
                                     "Cannot get event details. Please try again later."},
                      FailedLoadCase{"NoCoordinates", true, "Service Problem",
                                     "Cannot get event details. Please try again later."}),
    [](const auto &info) { return std::string(info.param.name); });

// Favourite: signed out it starts the sign-in and sends nothing; signed
// in a save turns the heart red with "Favorited", a delete white again,
// and a refused save changes nothing.
TEST_F(EventDetailTest, FavouriteSavesAndDeletesForASignedInUser)
{
    // The signed-out page is popped before signing in, so the later taps act on a page opened for
    // the signed-in user.
    KovaEventDetailViewController &signedOut = openDetail(QStringLiteral("evt-004"));
    tap(signedOut.favoriteButton());
    EXPECT_EQ(signInsStarted, 1);
    EXPECT_TRUE(eventRequests(kSavePath).isEmpty());
    navigation->popViewControllerAnimated(false);
    settle();

    signIn();
    KovaEventDetailViewController &page = openSignedInDetail(rowOf(QStringLiteral("evt-004")));
    // Kept as the reference for the rest of the test: the refused save must leave this colour and
    // the delete must bring it back.
    const QColor white = iconColor(page.favoriteButton()->currentImage());
    EXPECT_EQ(white, QColor(Qt::white));

    // The fault is used up by one save. The next tap gets through, which is why two saves are
    // expected in all.
    events->scriptFault(kSavePath, EventEndpoints::Fault::Refuse);
    tap(page.favoriteButton());
    // The stopped spinner marks the end of the refused save; reading the icon earlier would prove
    // nothing about the answer.
    ASSERT_TRUE(settleUntil([&] { return !page.indicatorView()->isAnimating(); }));
    EXPECT_EQ(iconColor(page.favoriteButton()->currentImage()), white) << "a failure changes nothing";
    EXPECT_TRUE(detailAlerts().isEmpty());

    tap(page.favoriteButton());
    ASSERT_TRUE(settleUntil([&] { return eventRequests(kSavePath).size() == 2; }))
        << eventRequests(kSavePath).size() << " saves, spinner " << page.indicatorView()->isAnimating();
    // The waits follow the save along its way: request sent, favourite stored by the service, then
    // the success view shown on the page.
    ASSERT_TRUE(settleUntil([&] { return events->favoritesOf(12).contains(QStringLiteral("evt-004")); }));
    ASSERT_TRUE(settleUntil([&] { return page.view()->findChild<KovaSuccessView *>() != nullptr; }));
    EXPECT_EQ(page.view()->findChild<KovaSuccessView *>()->label()->text(), QStringLiteral("Favorited"));
    const auto saves = eventRequests(kSavePath);
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(bodyOf(saves.last()).value(QStringLiteral("apiVersion")).toInt(), 3);
    EXPECT_EQ(bodyOf(saves.last()).value(QStringLiteral("assetGuids")).toList(), QVariantList{QStringLiteral("evt-004")});
    // The expected red is about 252 and the green about 70 of 255; the tolerance of 0.01 allows
    // some two and a half steps of rounding.
    const QColor red = iconColor(page.favoriteButton()->currentImage());
    EXPECT_NEAR(red.redF(), 0.9882, 0.01);
    EXPECT_NEAR(red.greenF(), 0.2745, 0.01);

    // The same button now deletes, because the save before it made the event a favourite.
    tap(page.favoriteButton());
    ASSERT_TRUE(settleUntil([&] { return eventRequests(kDeletePath).size() == 1; }));
    ASSERT_TRUE(settleUntil([&] { return iconColor(page.favoriteButton()->currentImage()) == white; }));
    EXPECT_FALSE(events->favoritesOf(12).contains(QStringLiteral("evt-004")));
}

// The maps link: the setting's host, exactly four query items, and an
// address whose "&", "=", "#" and "+" stay inside "saddr".
TEST_F(EventDetailTest, TheMapsLinkEncodesEachItem)
{
    AppSettings::setValue(QStringLiteral("https://maps.test.example/maps"), KovaEventDetailViewController::kMapsURL);
    // Each special character could break the link if left bare: "&" would begin another item and
    // "#" would cut off the rest as a fragment. The count of four items and the exact comparison
    // catch both.
    const QString address = QStringLiteral("1 Main St & 2nd #5 a=b+c");
    events->setDetailMembers(QStringLiteral("evt-001"), {{QStringLiteral("eventAddress"), address}});
    KovaEventDetailViewController &page = openDetail(QStringLiteral("evt-001"));
    // Brings the address section to the top of the scroll area, so that the tap lands on a visible
    // map.
    page.scrollView()->setContentOffset(QPointF(0, page.addressView()->y()));
    settle();
    tap(page.addressView()->mapView());
    ASSERT_EQ(opener->opened.size(), 1);
    const QUrl url = opener->opened.first();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), QStringLiteral("maps.test.example"));
    const QUrlQuery query(url);
    // Fully decoded values can be compared with the plain text the test put in.
    const auto items = query.queryItems(QUrl::FullyDecoded);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0).first, QStringLiteral("saddr"));
    // This is the street address alone, although the label on the page adds city and state.
    EXPECT_EQ(items.at(0).second, address);
    const auto race = catalogueEvent(QStringLiteral("evt-001"));
    // %f writes six decimals, so a place at 37.5, -122.25 reads 37.500000,-122.250000.
    EXPECT_EQ(items.at(1), qMakePair(QStringLiteral("daddr"), QString::asprintf("%f,%f", race.latitude, race.longitude)));
    EXPECT_EQ(items.at(2), qMakePair(QStringLiteral("z"), QStringLiteral("10")));
    EXPECT_EQ(items.at(3), qMakePair(QStringLiteral("t"), QStringLiteral("s")));
    tap(page.addressView()->addressLabel());
    EXPECT_EQ(opener->opened.size(), 2) << "the address opens the same link";
}

// The address and its map take taps in place of a control: a screen reader
// meets them as links that open the maps page when pressed.
TEST_F(EventDetailTest, TheAddressAndItsMapAreLinksAReaderPresses)
{
    KovaEventDetailViewController &page = openDetail(QStringLiteral("evt-001"));
    const QString address = page.addressView()->addressLabel()->text();
    // The label's text is the expected reader name below, and two empty texts would match each
    // other.
    ASSERT_FALSE(address.isEmpty());
    QAccessibleInterface *label = QAccessible::queryAccessibleInterface(page.addressView()->addressLabel());
    QAccessibleInterface *map = QAccessible::queryAccessibleInterface(page.addressView()->mapView());
    ASSERT_TRUE(label && map);
    EXPECT_EQ(label->role(), QAccessible::Link);
    EXPECT_EQ(label->text(QAccessible::Name), address);
    EXPECT_EQ(map->role(), QAccessible::Link);
    EXPECT_EQ(map->text(QAccessible::Name), QStringLiteral("Map of ") + address);
    ASSERT_NE(map->actionInterface(), nullptr);
    // Presses through the accessibility action and not the mouse, as a reader would. The totals of
    // 1 and then 2 show that each press opens the link exactly once.
    map->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opener->opened.size(), 1);
    label->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opener->opened.size(), 2);
}

// Register pushes the registry's registration page with the detail's
// address and counts a REGISTER.
TEST_F(EventDetailTest, RegisterPushesTheRegistrationPageAndCounts)
{
    signIn();
    KovaEventDetailViewController &page = openSignedInDetail(rowOf(QStringLiteral("evt-001")));
    tap(page.registerView()->registerButton());
    // The cast gives null when any other page is on top, including the detail page itself if
    // nothing was pushed.
    auto *registration = dynamic_cast<FakeRegistrationPage *>(navigation->topViewController());
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->registrationUrl(), QStringLiteral("https://events.example.org/register/evt-001"));
    // The count is a request of its own and may finish after the page was pushed, hence the wait.
    ASSERT_TRUE(settleUntil([&] { return events->actionTotal(12, QStringLiteral("REGISTER")) == 1; }));
}

// The share item: the subject names the app and the event, the body
// carries the event's link once the detail has loaded (empty parentheses
// before, or for a link that is not a web address); only a completed
// social-network post counts a SHARE.
TEST_F(EventDetailTest, ShareGivesTheSubjectAndLinkAndCountsOnlyASocialPost)
{
    AppSettings::setValue(QStringLiteral("https://apps.test.example/kova"), EventActivityItemProvider::kProductPageURL);
    // The name is replaced to make the expected texts fixed, whatever the catalogue calls this
    // event.
    auto row = rowOf(QStringLiteral("evt-001"));
    row->eventName = QStringLiteral("Bay Run");
    EventActivityItemProvider before(row);
    EXPECT_EQ(before.subjectForActivityType(platform::ui::SystemShareSheet::kActivityCopy),
              QStringLiteral("Event from Kova-5K Bay Run"));
    EXPECT_EQ(before.itemForActivityType(platform::ui::SystemShareSheet::kActivityCopy),
              QStringLiteral("I found this event on the Kova-5K iOS app - check it out! \n\n Bay Run()\n\n Get the "
                             "Kova-5K app for your iOS phone. Free download. \n\n https://apps.test.example/kova"));
    // A link with a scheme that is not a web one has to be dropped, giving the same empty
    // parentheses as no link.
    row->eventDetailsURL = QStringLiteral("javascript:alert(1)");
    EXPECT_TRUE(before.placeholderItem().contains(QStringLiteral("Bay Run()")));
    // Without an event there is nothing to share. The last comparison accepts a null string too,
    // since Qt treats null and empty strings as equal.
    EventActivityItemProvider none(nullptr);
    EXPECT_TRUE(none.subjectForActivityType(QString()).isNull());
    EXPECT_TRUE(none.placeholderItem().isNull());
    EXPECT_EQ(none.itemForActivityType(QString()), QStringLiteral(""));
    // Cleared so that the link found in the later shares can come only from the loaded detail.
    row->eventDetailsURL.clear();

    signIn();
    platform::mail::MailComposeViewController::setCanSendMailCheck([] { return true; });
    // Resets the mail check in a destructor, so that it also happens when a failed assertion
    // leaves the test early.
    struct MailCheckReset
    {
        ~MailCheckReset() { platform::mail::MailComposeViewController::setCanSendMailCheck({}); }
    } mailCheckReset;
    int posts = 0;
    platform::ui::SystemShareSheet::setSocialPostActivity(platform::ui::SystemShareSheet::ShareActivity{
        QStringLiteral("Post"), platform::ui::SystemShareSheet::kActivityPostToSocialNetwork, nullptr,
        [&](const QString &, const QString &, std::function<void(bool)> done) {
            ++posts;
            // posts is 1 on the first call, giving done(false), and 2 on the second, giving
            // done(true).
            done(posts > 1); // the first post is cancelled
        }});
    KovaEventDetailViewController &page = openSignedInDetail(row);
    // The page under the sheet is shown with its pictures.
    ASSERT_TRUE(settleUntil([&] { return !page.titleView()->logoImageView()->image().isNull(); }));
    // Opens the sheet, presses one action and lets it finish. Requiring exactly one visible sheet
    // also shows that the one before has closed.
    const auto shareWith = [&](const QString &action) {
        tap(page.shareButton());
        const auto sheets = platform::ui::AlertController::visibleControllers();
        ASSERT_EQ(sheets.size(), 1);
        ASSERT_TRUE(sheets.first()->pressActionWithTitle(action));
        settle();
    };
    // The first sheet is handled step by step, because its actions and its picture are checked
    // before anything is pressed.
    tap(page.shareButton());
    const auto sheets = platform::ui::AlertController::visibleControllers();
    ASSERT_EQ(sheets.size(), 1);
    QStringList offered;
    for (const auto &action : sheets.first()->actions())
        offered << action.title;
    EXPECT_EQ(offered, QStringList({QStringLiteral("Copy"), QStringLiteral("Mail"), QStringLiteral("Post"),
                                    QStringLiteral("Cancel")}));
    const QImage sheetShot = saveDetailShot(QStringLiteral("detail-share-sheet.png"));
    const QPoint dimmed = QPoint(4, 300) * sheetShot.devicePixelRatio();
    EXPECT_LT(sheetShot.pixelColor(dimmed).lightness(), 200) << "the sheet dims the page";
    sheets.first()->pressActionWithTitle(platform::mail::MailShareActivity::kMailTitle);
    settle();
    auto *composer = dynamic_cast<platform::mail::MailComposeViewController *>(page.presentedViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->message().subject, QStringLiteral("Event from Kova-5K Bay Run"));
    // The same text that had empty parentheses before now carries the link, because the page has
    // loaded the detail.
    EXPECT_TRUE(composer->message().body.contains(QStringLiteral("Bay Run(https://events.example.org/race/evt-001)")));
    // The composer has to be gone before the page can present the next sheet.
    composer->cancel();
    settle();

    // Emptied first, so that the text found afterwards comes from this copy.
    QGuiApplication::clipboard()->clear();
    shareWith(platform::ui::SystemShareSheet::kCopyTitle);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(
        QStringLiteral("Bay Run(https://events.example.org/race/evt-001)")));
    // This is the post that reports failure; the one after the zero check succeeds and is the
    // single share counted.
    shareWith(QStringLiteral("Post"));
    shareWith(platform::ui::SystemShareSheet::kCancelTitle);
    EXPECT_EQ(events->actionTotal(12, QStringLiteral("SHARE")), 0) << "copy, a cancelled post and cancel count nothing";
    shareWith(QStringLiteral("Post"));
    ASSERT_TRUE(settleUntil([&] { return events->actionTotal(12, QStringLiteral("SHARE")) == 1; }));
    // The opening's VIEW goes to the same path, so the share is looked for in the last request and
    // not the first.
    const auto counts = eventRequests(kCountPath);
    EXPECT_EQ(bodyOf(counts.last()).value(QStringLiteral("eventId")).toString(), QStringLiteral("evt-001"));
}

// Back pops the page; opened from the sign-up prompt's modal stack, back
// closes the whole stack.
TEST_F(EventDetailTest, BackPopsThePageOrClosesThePromptsStack)
{
    openDetail(QStringLiteral("evt-002"));
    tap(navigation->navigationBar()->leftButton());
    ASSERT_TRUE(settleUntil([&] { return navigation->topViewController() == home.get(); }));

    auto screen = platform::ui::StoryboardRegistry::shared().instantiate(KovaEventDetailViewController::kIdentifier,
                                                                         KovaEventDetailViewController::kIdentifier);
    ASSERT_TRUE(screen);
    // Event and flag are set by property name. Qt accepts an undeclared name without complaint, so
    // the getters are asserted afterwards to show that both values reached the page.
    screen->setProperty("event", QVariant::fromValue(rowOf(QStringLiteral("evt-001"))));
    screen->setProperty("isFromW4D1", true);
    auto page = std::dynamic_pointer_cast<KovaEventDetailViewController>(screen);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isFromW4D1());
    ASSERT_TRUE(page->event());
    // The prompt is the stack's root and the page lies on top of it. A plain pop would therefore
    // reveal the prompt and leave the stack presented, which the last wait would catch.
    auto prompt = std::make_shared<platform::ui::ViewController>();
    auto stack = std::make_shared<platform::ui::NavigationController>(prompt);
    home->presentViewController(stack, false);
    settle();
    stack->pushViewController(page, false);
    // The back button is tapped only after the page has built its interface.
    ASSERT_TRUE(settleUntil([&] { return page->isUiSetUp(); }));
    settle();
    tap(stack->navigationBar()->leftButton());
    ASSERT_TRUE(settleUntil([&] { return home->presentedViewController() == nullptr; }));
    // The main navigation underneath must be untouched, with the home screen still on top.
    EXPECT_EQ(navigation->topViewController(), home.get());
}

} // namespace
} // namespace kova::test
