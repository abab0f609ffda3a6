#include "app/features/events/detail/EventDetailStyle.h"
#include "app/features/events/detail/KovaEventAboutView.h"
#include "app/features/events/detail/KovaEventAddressView.h"
#include "app/features/events/detail/KovaEventDateView.h"
#include "app/features/events/detail/KovaEventOrganizerView.h"
#include "app/features/events/detail/KovaEventRegisterView.h"
#include "app/features/events/detail/KovaEventTitleView.h"
#include "app/features/events/detail/KovaPhotoScrollView.h"
#include "tests/app/features/events/detail/EventDetailTestSupport.h"

#include "platform/tables/AttributedTextView.h"
#include "platform/tables/ScrollView.h"
#include "platform/views/ImageView.h"
#include "platform/views/PageControl.h"

#include <QLabel>

namespace kova::test {
namespace {

QVariantList photoList(const QString &base, const QString &assetId, int count)
{
    QVariantList photos;
    // Photo numbers start at 1, so a count of 5 asks for photos 1 to 5, and a count of 0 gives an
    // empty list.
    for (int n = 1; n <= count; ++n)
        photos << QVariantMap{{QStringLiteral("imageUrlAdr"), base + EventEndpoints::photoPath(assetId, n)}};
    return photos;
}

// The address block's height: the map's share of the width plus the text,
// counted between 16 and 32 points; no address hides the block.
struct AddressCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char *name;
    QString address;
    // The text's share of the height after the limits are applied, not its natural height.
    double textHeight; // 0: no block
};

class EventAddressHeightTest : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(EventAddressHeightTest, MeasuresTheTextBetweenItsLimits)
{
    const AddressCase &c = GetParam();
    KovaEventAddressView view;
    view.resize(284, 10);
    view.show();
    view.setAddress(c.address);
    view.setCenterCoordinate({30.2672, -97.7431});
    const double height = view.actualHeightWithWidth(284);
    if (c.textHeight == 0) {
        EXPECT_EQ(height, 0);
        EXPECT_TRUE(view.isHidden());
    } else {
        // The map takes 200/340 of the width: 284 gives about 167.06. With 67 points of fixed
        // space, one line of text (16) makes about 250.06 and the long address (32) about 266.06.
        EXPECT_DOUBLE_EQ(height, 284.0 * 200 / 340 + c.textHeight + 37 + 15 + 15);
        EXPECT_FALSE(view.isHidden());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Address, EventAddressHeightTest,
    ::testing::Values(AddressCase{"Empty", QString(), 0}, AddressCase{"OneLine", QStringLiteral("1 Park Road"), 16},
                      AddressCase{"ManyLines",
                                  QStringLiteral("1200 Lakeshore Boulevard East, Building 4, Suite 300, "
                                                 "Harbourfront Commons, Riverside District, Austin, TX"),
                                  32}),
    [](const ::testing::TestParamInfo<AddressCase> &info) { return std::string(info.param.name); });

// Five photos page by dragging and by the page dots: "1 of 5" at first,
// "2 of 5" once the strip passes the middle of the second page, and a tap
// right of the current dot goes one page on.
TEST_F(EventDetailTest, PhotosPageByDraggingAndByTheDots)
{
    // The members must be set before the page opens, because openDetail returns only once the
    // sections are built from the answer.
    events->setDetailMembers(QStringLiteral("evt-001"),
                             {{QStringLiteral("assetImages"), photoList(apiService.baseUrl(), QStringLiteral("evt-001"), 5)}});
    KovaEventDetailViewController &page = openDetail(QStringLiteral("evt-001"));
    KovaPhotoScrollView *photos = page.photoScrollView();
    ASSERT_FALSE(photos->isHidden());
    EXPECT_EQ(photos->indexLabel()->text(), QStringLiteral("1 of 5"));
    EXPECT_EQ(photos->pageControl()->numberOfPages(), 5);
    EXPECT_EQ(photos->scrollView()->contentSize().width(), photos->width() * 5.0);

    platform::ui::ScrollView *strip = photos->scrollView();
    const int width = strip->width();
    // The drag starts 10 points inside the right edge, so moving left by 0.6 of the width still
    // ends inside the strip.
    const QPoint start = strip->mapTo(&window, QPoint(width - 10, 60));
    QWidget *surface = window.childAt(start);
    ASSERT_NE(surface, nullptr);
    // Here dx is the whole distance left of the start, not a step. The clock moves 0.02 s after a
    // move, so that the drag takes time as the strip sees it.
    const auto dragTo = [&](int dx) {
        QTest::mouseMove(surface, surface->mapFrom(&window, start - QPoint(dx, 0)));
        clock.clock.advance(0.02);
    };
    QTest::mousePress(surface, Qt::LeftButton, {}, surface->mapFrom(&window, start));
    for (int dx = 10; dx <= int(width * 0.4); dx += 10)
        dragTo(dx);
    EXPECT_EQ(photos->indexLabel()->text(), QStringLiteral("1 of 5")) << "not yet past the middle";
    // Carries on from 0.4 to 0.6 of the width. On a strip 300 wide, dx runs from 120 to 180 and
    // crosses the middle at 150, where the label changes while the button is still down.
    for (int dx = int(width * 0.4); dx <= int(width * 0.6); dx += 10)
        dragTo(dx);
    EXPECT_EQ(photos->indexLabel()->text(), QStringLiteral("2 of 5"));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, surface->mapFrom(&window, start - QPoint(int(width * 0.6), 0)));
    settle();
    EXPECT_EQ(strip->contentOffset().x(), width) << "paging rests on the second page";

    platform::ui::PageControl *dots = photos->pageControl();
    const QPointF current = dots->dotCentre(dots->currentPage());
    // 12 points right of the dot's centre counts as "next", so page 2 becomes page 3 and the strip
    // rests at twice its width.
    tap(dots, QPoint(int(current.x()) + 12, int(current.y())));
    settle();
    EXPECT_EQ(photos->indexLabel()->text(), QStringLiteral("3 of 5"));
    EXPECT_EQ(strip->contentOffset().x(), 2.0 * width);
}

// A frame never stays blank: it says "Loading photo…" until its photo has
// come, nothing once it shows, and "Photo not available" for one that cannot
// be had.
TEST_F(EventDetailTest, APhotoThatCannotBeHadSaysSoInItsFrame)
{
    QVariantList photos = photoList(apiService.baseUrl(), QStringLiteral("evt-001"), 1);
    photos << QVariantMap{{QStringLiteral("imageUrlAdr"), apiService.baseUrl() + QStringLiteral("/images/gone.png")}};
    events->setDetailMembers(QStringLiteral("evt-001"), {{QStringLiteral("assetImages"), photos}});
    KovaEventDetailViewController &page = openDetail(QStringLiteral("evt-001"));
    KovaPhotoScrollView *gallery = page.photoScrollView();
    ASSERT_FALSE(gallery->isHidden());
    ASSERT_EQ(gallery->photoViews().size(), 2);
    // What a frame shows in words: its visible labels' texts.
    const auto wordsIn = [](const QWidget *frame) {
        // Hidden labels are left out, so a frame that has put its message away gives an empty
        // list.
        QStringList words;
        for (const QLabel *label : frame->findChildren<QLabel *>()) {
            if (label->isVisible())
                words << label->text();
        }
        return words;
    };
    // Comparing the whole list also proves that no other label, such as the loading text, is still
    // visible in that frame.
    ASSERT_TRUE(settleUntil([&] { return wordsIn(gallery->photoViews().at(1)) == QStringList{"Photo not available"}; }))
        << "the second frame shows \"" << qPrintable(wordsIn(gallery->photoViews().at(1)).join('|')) << "\"";
    ASSERT_TRUE(settleUntil([&] { return !gallery->photoViews().at(0)->image().isNull(); }));
    settle();
    EXPECT_TRUE(wordsIn(gallery->photoViews().at(0)).isEmpty()) << "words over a shown photo";
    // Pages count from 0, so this is the second frame. The handler is called directly because no
    // click takes place here.
    gallery->pageControl()->setCurrentPage(1);
    gallery->didClickPageControl();
    settle();
    saveDetailShot(QStringLiteral("detail-photo-not-available.png"));
}

// A description naming a remote picture, a style sheet and a script shows
// its text only: the stand-in sees none of them asked for. A javascript:
// link opens nothing; an https one reaches the opener.
TEST_F(EventDetailTest, TheAboutTextFetchesAndRunsNothingAndOpensOnlyWebLinks)
{
    const QString base = apiService.baseUrl();
    // The one arg() call fills in all four %1 marks. Each address lies under /about/, so a single
    // prefix check covers them.
    const QString about =
        QStringLiteral("<link rel=\"stylesheet\" href=\"%1/about/style.css\">"
                       "<script src=\"%1/about/script.js\"></script><script>location='%1/about/ran'</script>"
                       "<p>Join us<img src=\"%1/about/picture.png\"> by the river.</p>"
                       "<p><a href=\"javascript:alert(1)\">Bad link</a> and <a href=\"https://race.example/info\">Race info</a></p>")
            .arg(base);
    events->setDetailMembers(QStringLiteral("evt-001"), {{QStringLiteral("eventDescription"), about}});
    KovaEventDetailViewController &page = openDetail(QStringLiteral("evt-001"));
    settle();
    for (const RecordedRequest &request : apiService.requests())
        EXPECT_FALSE(request.path.startsWith(QStringLiteral("/about/"))) << request.path.toStdString();

    KovaEventAboutView *block = page.aboutView();
    ASSERT_FALSE(block->isHidden());
    platform::ui::AttributedTextView *text = block->textView();
    EXPECT_EQ(text->attributedText().string(), QStringLiteral("Join us by the river.\nBad link and Race info"));
    // QRect's bottom() is one less than the real edge, hence the 1; the 15 is the space below the
    // text.
    EXPECT_GE(block->height(), text->geometry().bottom() + 1 + 15);
    // The page scrolls the block into sight first: it lies below the photos.
    page.scrollView()->setContentOffset(QPointF(0, block->y() - 40));
    settle();
    // "Bad" starts at index 22, after 21 characters and a line break, and "Race info" at 35.
    // Tapping one character further lands inside the link rather than on its edge.
    const qsizetype bad = text->attributedText().string().indexOf(QStringLiteral("Bad"));
    const qsizetype good = text->attributedText().string().indexOf(QStringLiteral("Race info"));
    tap(text, text->rectForCharacter(bad + 1).center());
    // Checked before the second tap, so the single entry found later can only come from the https
    // link.
    EXPECT_TRUE(opener->opened.isEmpty());
    tap(text, text->rectForCharacter(good + 1).center());
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.first(), QUrl(QStringLiteral("https://race.example/info")));
}

// The organiser's link opens only as an http(s) address; a block with
// neither name nor link is hidden at height 0.
TEST(EventOrganizerViewTest, OpensOnlyWebAddressesAndHidesWhenEmpty)
{
    auto opener = std::make_shared<RecordingUrlOpener>();
    UrlOpener::setCurrent(opener);
    KovaEventOrganizerView view;
    view.resize(284, 78);
    view.show();
    view.setOrganizer(QStringLiteral("Kova Running Club"));
    view.setLink(QStringLiteral("javascript:alert(1)"));
    // Index 2 lies within the organiser's name, which would carry the link if the address had been
    // accepted.
    EXPECT_FALSE(view.textView()->attributedText().attribute(platform::ui::TextAttribute::Link, 2).isValid());
    view.setLink(QStringLiteral("https://club.example.org"));
    const QRect inside = view.textView()->rectForCharacter(3);
    // The text view takes its mouse events on its viewport, so the character's place is converted
    // to viewport coordinates.
    QTest::mouseClick(view.textView()->viewport(), Qt::LeftButton, {},
                      view.textView()->viewport()->mapFrom(view.textView(), inside.center()));
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.first(), QUrl(QStringLiteral("https://club.example.org")));
    EXPECT_FALSE(view.isHidden());

    view.setOrganizer(QString());
    view.setLink(QString());
    EXPECT_TRUE(view.isHidden());
    EXPECT_EQ(view.height(), 0);
    // No fixture clears the opener here, so the test does it itself.
    UrlOpener::setCurrent(nullptr);
}

// The bar's two looks: an orange round "Register Now" that runs the block,
// and a square "Registration Unavailable" on pale grey that does nothing.
TEST(EventRegisterViewTest, EnabledAndDisabledLooks)
{
    KovaEventRegisterView bar;
    bar.resize(320, 54);
    bar.show();
    int selected = 0;
    bar.setSelectBlock([&] { ++selected; });
    bar.setEnabled(false);
    platform::ui::Button *button = bar.registerButton();
    // The button leaves 18 points at either side of the 320 wide bar, 7 above and 3 below.
    EXPECT_EQ(button->geometry(), QRect(18, 7, 284, 44));
    EXPECT_EQ(button->currentTitle(), QStringLiteral("Registration Unavailable"));
    EXPECT_EQ(button->viewStyle().cornerRadius, 0);
    const QImage off = bar.grab().toImage();
    // x = 4 is left of the button, so this reads the bar's own background. Comparing rgb() values
    // works in 8 bits per channel, here 242, 242, 255, and ignores finer rounding.
    EXPECT_EQ(off.pixelColor(4, 30).rgb(), QColor::fromRgbF(0.9490f, 0.9490f, 1.0f).rgb());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(selected, 0);

    bar.setEnabled(true);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("Register Now"));
    // Half the button's height of 44, which makes its ends fully round.
    EXPECT_EQ(button->viewStyle().cornerRadius, 22);
    const QImage on = bar.grab().toImage();
    EXPECT_EQ(on.pixelColor(4, 30), QColor(Qt::white));
    // This point is inside the button, 42 points from its left edge and halfway down (7 + 22 =
    // 29), clear of the rounded corner.
    const QColor middle = on.pixelColor(60, 29);
    EXPECT_NEAR(middle.redF(), EventDetailStyle::registerOrange().redF(), 0.02);
    EXPECT_NEAR(middle.greenF(), EventDetailStyle::registerOrange().greenF(), 0.02);
    QTest::mouseClick(button, Qt::LeftButton);
    // The count runs on from the disabled click, so 1 means that only the enabled one ran the
    // block.
    EXPECT_EQ(selected, 1);
}

} // namespace
} // namespace kova::test
