/*
 * Checks a strip of titles split into equal segments: where the stripe under the selected title
 * sits, when a selection is reported and how assistive technology sees the titles. Animations run
 * on a manual clock that the tests advance, so the stripe can be examined midway and at its end
 * without waiting. A listener records the value-changed event and the index block separately,
 * because a strip outside any view calls only the block. Expected rectangles follow from the
 * strip's size: segments share the width and the stripe rests on the bottom edge.
 */
#include "app/screenkit/widgets/TitleStripControl.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/ui/ViewController.h"
#include "platform/views/FontMetrics.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QStringList kTitles{QStringLiteral("All"), QStringLiteral("Favorites")};

// What a strip told: value-changed events and index change block calls.
struct Listener
{
    int valueChanged = 0;
    QList<int> blockIndexes;

    // Both callbacks keep a pointer to this object, so it must not be copied or moved once it is
    // listening.
    void listenTo(TitleStripControl &strip)
    {
        strip.addTarget(nullptr, platform::ui::ControlEventValueChanged,
                        [this](platform::ui::Control &) { ++valueChanged; });
        strip.setIndexChangeBlock([this](int index) { blockIndexes << index; });
    }
};

// Two titles in a 320 x 38 strip inside a shown view, styled as the
// segmented pages style theirs.
class TitleStripTest : public ::testing::Test
{
protected:
    // Declared first so that it is in place before the strip is created and is removed only after
    // the strip is gone.
    platform::ScopedManualClock clock;
    QWidget host;
    // Owned by the host as its parent, so the fixture never deletes it.
    TitleStripControl *strip = new TitleStripControl(QRect(0, 0, 320, 38), &host);
    Listener listener;

    void SetUp() override
    {
        host.resize(320, 100);
        strip->setSectionTitles(kTitles);
        // A stripe 80 wide centred in a segment of 160 starts at 40 for the first title and at 200
        // for the second. With a height of 2 in a strip of 38, its top is at 36.
        strip->setSelectionIndicatorMode(TitleStripControl::SelectionIndicatorModeFixedWidth);
        strip->setSelectionIndicatorWidth(80);
        strip->setSelectionIndicatorHeight(2);
        listener.listenTo(*strip);
        host.show();
    }
};

TEST(TitleStripDefaultsTest, NewStripHasTheDocumentedLook)
{
    TitleStripControl strip(QRect(0, 0, 320, 32));
    EXPECT_EQ(strip.selectedIndex(), 0);
    EXPECT_EQ(strip.selectionIndicatorColor(), QColor(52, 181, 229));
    EXPECT_EQ(strip.textColor(), QColor(Qt::black));
    EXPECT_EQ(strip.textColorSelected(), QColor(Qt::black));
    // Mode 0 makes the stripe as wide as the title's text, as the table of modes further down
    // shows.
    EXPECT_EQ(strip.selectionIndicatorMode(), 0);
    EXPECT_EQ(strip.stripHeight(), 32);
    EXPECT_EQ(strip.selectionIndicatorHeight(), 5);
    EXPECT_EQ(strip.segmentEdgeInset(), (platform::ui::EdgeInsets{0, 5, 0, 5}));
    EXPECT_EQ(strip.font().family(), platform::ui::BundledFont::family());
    // Compares line heights, so the check covers the size of the font without requiring the two
    // font objects to be equal.
    EXPECT_EQ(platform::ui::FontMetrics::lineHeight(strip.font()),
              platform::ui::FontMetrics::lineHeight(platform::ui::BundledFont::systemFont(18)));
    ASSERT_TRUE(strip.selectedSegmentLayer());
    EXPECT_EQ(strip.selectedSegmentLayer()->parentWidget(), &strip);
}

struct StripeCase
{
    const char *name;
    int mode;
    QRectF expected; // for index 1; a negative width stands for "the title's text width"
};

// Takes the parameter interface on its own, because the strip fixture already derives from the
// test base and a second copy of that base would be ambiguous.
class StripeRectTest : public TitleStripTest, public ::testing::WithParamInterface<StripeCase>
{
};

TEST_P(StripeRectTest, StripeOfTheSecondSegment)
{
    strip->setSelectionIndicatorMode(GetParam().mode);
    strip->setSelectedIndex(1);
    EXPECT_EQ(strip->segmentWidth(), 160);

    QRectF expected = GetParam().expected;
    if (expected.width() < 0) {
        // The width of the text depends on the font, so this case measures it here instead of
        // keeping a number in the table.
        const double textWidth = platform::ui::FontMetrics::sizeOfText(kTitles.at(1), strip->font()).width();
        ASSERT_GT(textWidth, 40);
        // The second segment runs from 160 to 320 with its centre at 240, so half the text's width
        // lies on either side of that.
        expected = QRectF(240 - textWidth / 2, 36, textWidth, 2);
    }
    EXPECT_EQ(strip->frameForSelectionIndicator(), expected);
    // A widget's geometry is in whole pixels, so the exact rectangle is rounded before the two are
    // compared.
    EXPECT_EQ(strip->selectedSegmentLayer()->geometry(), expected.toRect());
}

// Every known mode keeps the stripe inside the second segment and on the bottom edge; a number
// outside the known modes gives an empty rectangle, not a fallback to one of them.
INSTANTIATE_TEST_SUITE_P(Modes, StripeRectTest,
                         ::testing::Values(StripeCase{"TextWidth", 0, QRectF(0, 36, -1, 2)},
                                           StripeCase{"SegmentWidth", 1, QRectF(160, 36, 160, 2)},
                                           StripeCase{"FixedWidth", 2, QRectF(200, 36, 80, 2)},
                                           StripeCase{"UnknownModeHasNoStripe", 7, QRectF()}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TitleStripTest, TouchSelectsTheSegmentUnderItAndReportsOnceTheStripeArrived)
{
    // With segments of 160, x 170 is just inside the second one. A press alone is enough to
    // select; no release is sent.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(170, 20));
    EXPECT_EQ(strip->selectedIndex(), 1);
    EXPECT_EQ(listener.valueChanged, 0) << "reported only once the stripe has moved";

    // At 0.1 seconds the stripe must be strictly between its start at 40 and its end at 200. The
    // next step brings the total to 0.25, when it has arrived and the listener is told.
    clock.clock.advance(0.1);
    const QRect midway = strip->selectedSegmentLayer()->geometry();
    EXPECT_GT(midway.x(), 40);
    EXPECT_LT(midway.x(), 200);
    EXPECT_EQ(listener.valueChanged, 0);

    clock.clock.advance(0.15);
    EXPECT_EQ(strip->selectedSegmentLayer()->geometry(), QRect(200, 36, 80, 2));
    EXPECT_EQ(listener.valueChanged, 1);
    EXPECT_EQ(listener.blockIndexes, QList<int>{1});

    // The selected title again: nothing happens.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(300, 20));
    clock.clock.advance(1.0);
    EXPECT_EQ(listener.valueChanged, 1);

    // The last pixel of the first segment, which pins the boundary: 159 still belongs to title 0.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(159, 20));
    clock.clock.advance(0.25);
    EXPECT_EQ(strip->selectedIndex(), 0);
    EXPECT_EQ(listener.blockIndexes, QList<int>({1, 0}));
}

// The strip draws its titles itself: assistive technology gets one page tab
// per title, named by it, at its section's place on screen, selected as the
// strip is.
TEST_F(TitleStripTest, EachTitleIsAPageTabForAssistiveTechnology)
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(strip);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    ASSERT_EQ(list->childCount(), 2);
    // Accessible rectangles are given in screen coordinates, so the strip's own origin is added to
    // each segment's offset.
    const QPoint origin = strip->mapToGlobal(QPoint(0, 0));
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface *tab = list->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), kTitles[i]);
        EXPECT_EQ(tab->rect(), QRect(origin + QPoint(160 * i, 0), QSize(160, 38)));
        EXPECT_EQ(list->indexOfChild(tab), i);
        // Asks for the middle of the segment and expects the very same interface as child(i), so a
        // reader that finds a tab by position or by index ends up with one object.
        EXPECT_EQ(list->childAt(origin.x() + 160 * i + 80, origin.y() + 20), tab);
        EXPECT_EQ(tab->state().selected, i == 0);
    }
    // The selected state follows the press at once; the clock is not advanced, so it does not wait
    // for the stripe.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(170, 20));
    EXPECT_TRUE(list->child(1)->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
}

// A strip is named by the screen it is on; a reader's press on a title
// chooses it as a touch does.
TEST(TitleStripReaderTest, NamedByItsScreenAndPressedAsATouch)
{
    platform::ScopedManualClock clock;
    auto screen = std::make_shared<platform::ui::ViewController>();
    screen->setTitle(QStringLiteral("Connections"));
    auto *strip = new TitleStripControl(QRect(0, 0, 320, 38), screen->view());
    strip->setSectionTitles(kTitles);
    Listener listener;
    listener.listenTo(*strip);
    screen->view()->show();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(strip);
    ASSERT_NE(list, nullptr);
    // The strip was given no name of its own, so this one can only come from the title of the view
    // controller whose view holds it.
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Connections"));

    QAccessibleInterface *favorites = list->child(1);
    ASSERT_NE(favorites, nullptr);
    ASSERT_NE(favorites->actionInterface(), nullptr);
    favorites->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The reader's press animates like a touch, so the index block is called only after the full
    // duration has passed.
    clock.clock.advance(TitleStripControl::kSelectionAnimationDuration);
    EXPECT_EQ(strip->selectedIndex(), 1);
    EXPECT_EQ(listener.blockIndexes, QList<int>{1});
}

// One way of selecting a title, with what the listener should have heard by the end of the
// animation.
struct NotifyCase
{
    const char *name;
    bool animated;
    bool notify;
    bool inView;
    int valueChanged;
    QList<int> blockIndexes;
};

class StripNotifyTest : public ::testing::TestWithParam<NotifyCase>
{
protected:
    platform::ScopedManualClock clock;
};

TEST_P(StripNotifyTest, SelectingMovesTheStripeAndTellsWhomItShould)
{
    const NotifyCase &c = GetParam();
    QWidget host;
    // Without a parent nothing else would delete the strip, so this pointer owns it until the host
    // takes over in the cases that have a view.
    auto strip = std::make_unique<TitleStripControl>(QRect(0, 0, 320, 38));
    if (c.inView)
        strip->setParent(&host);
    strip->setSectionTitles(kTitles);
    strip->setSelectionIndicatorMode(TitleStripControl::SelectionIndicatorModeSegmentWidth);
    Listener listener;
    listener.listenTo(*strip);

    strip->setSelectedIndex(1, c.animated, c.notify);
    if (c.animated) {
        EXPECT_TRUE(listener.blockIndexes.isEmpty()) << "told only once the stripe has moved";
    }
    // Advanced in the instant cases too, which shows that no second report arrives late.
    clock.clock.advance(TitleStripControl::kSelectionAnimationDuration);
    // The stripe keeps its default height of 5, so its top is at 38 - 5 = 33. It reaches this
    // place in every case, whether or not anyone is told.
    EXPECT_EQ(strip->selectedSegmentLayer()->geometry(), QRect(160, 33, 160, 5));
    EXPECT_EQ(listener.valueChanged, c.valueChanged);
    EXPECT_EQ(listener.blockIndexes, c.blockIndexes);
    if (c.inView) {
        strip.release(); // owned by host
    }
}

// Animation changes when the report comes, not who gets it. With notifying on, the block is called
// in or out of a view, while the value-changed event needs a view; with it off, neither is told.
INSTANTIATE_TEST_SUITE_P(
    Selections, StripNotifyTest,
    ::testing::Values(NotifyCase{"AnimatedInAView", true, true, true, 1, {1}},
                      NotifyCase{"InstantInAView", false, true, true, 1, {1}},
                      NotifyCase{"InstantOutsideAnyViewOnlyCallsTheBlock", false, true, false, 0, {1}},
                      NotifyCase{"AnimatedOutsideAnyViewOnlyCallsTheBlock", true, true, false, 0, {1}},
                      NotifyCase{"NotifyOffTellsNobody", false, false, true, 0, {}},
                      NotifyCase{"AnimatedNotifyOffTellsNobody", true, false, true, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TitleStripSizingTest, StripWithoutAFrameSizesItselfToTheWidestTitle)
{
    // "Go" and "Favorites" in the bundled face at 18 points: 25 and 83
    // points wide (whole points), so segments of 83 + 5 + 5.
    const QFont font = TitleStripControl(QRect(0, 0, 1, 1)).font();
    EXPECT_EQ(platform::ui::FontMetrics::sizeOfText(QStringLiteral("Go"), font).width(), 25);
    EXPECT_EQ(platform::ui::FontMetrics::sizeOfText(QStringLiteral("Favorites"), font).width(), 83);
    // Both orders are tried so that the widest title sets the segment width wherever it stands.
    // Two segments of 93 make the strip 186 wide.
    for (const QStringList &titles : {QStringList{"Go", "Favorites"}, QStringList{"Favorites", "Go"}}) {
        TitleStripControl strip(titles);
        EXPECT_EQ(strip.segmentWidth(), 93) << titles.join(',').toStdString();
        EXPECT_EQ(strip.size(), QSize(186, 32));
        EXPECT_EQ(strip.stripHeight(), 32);
    }

    // A frame given later divides it evenly again.
    QWidget host;
    auto *strip = new TitleStripControl(QStringList{"Go", "Favorites"});
    strip->setParent(&host);
    // An explicit frame replaces the size taken from the titles: 300 over two titles gives 150
    // each.
    strip->setGeometry(0, 0, 300, 40);
    host.show();
    EXPECT_EQ(strip->segmentWidth(), 150);
    EXPECT_EQ(strip->stripHeight(), 40);
}

TEST(TitleStripSizingTest, NewFrameIsDividedAlsoOffScreen)
{
    // Screens lay their strips out before they are shown.
    TitleStripControl strip(QRect(0, 0, 320, 38));
    strip.setSectionTitles(kTitles);
    strip.setSelectionIndicatorMode(TitleStripControl::SelectionIndicatorModeSegmentWidth);
    strip.setGeometry(0, 0, 200, 30);
    EXPECT_EQ(strip.segmentWidth(), 100);
    EXPECT_EQ(strip.stripHeight(), 30);
    strip.setSelectedIndex(1);
    // Both values come from the new frame although the strip was never shown: half of 200 is 100,
    // and 30 less the default stripe height of 5 is 25.
    EXPECT_EQ(strip.frameForSelectionIndicator(), QRectF(100, 25, 100, 5));
}

} // namespace
