/*
 * Drives the event filter screen mostly through clicks and keys, then its slider control alone in
 * a bare host widget. The screen is reached in two ways that differ on leaving: opened from the
 * tab, it stores its choices and the tab loads the feed again, while pushed with settings of its
 * own it writes into that object and reports through a refresh block. Time comes from a manual
 * clock, so a test decides how far a transition or the slider's delayed snap has got. Slider
 * positions are checked against the geometry that follows from the control's width, its knob and
 * the number of titles.
 */
#include "app/features/events/screens/KovaFilterViewController.h"
#include "app/features/events/screens/StepSliderControl.h"
#include "tests/app/features/events/screens/EventsTabTestSupport.h"
#include "tests/support/KeysAtWindow.h"

#include "app/features/events/screens/LocationSettingsViewController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/ViewLayer.h"
#include "platform/views/Switch.h"

#include <QAccessible>

namespace kova::test {
namespace {

// Builds a new object on each call, so a test that changes its place cannot alter the one another
// test uses.
LocationPtr filterAustin()
{
    auto place = std::make_shared<Location>();
    place->name = QStringLiteral("Austin, TX");
    place->zip = QStringLiteral("73301");
    return place;
}

// The tab opened on a stored Austin search, then its filter through the
// bar's right button.
class EventFilterTest : public EventsTabTest
{
protected:
    // Not owned: the navigation stack keeps the screen alive, so read it only while the filter is
    // still on the stack. After going back, tests look at the settings or at the recorded
    // refreshes instead.
    KovaFilterViewController *filter = nullptr;
    // One entry for each call of the refresh block, so comparing the whole list checks both the
    // answer and that it came exactly once. It is filled only when the filter was opened by
    // openFilterWith.
    QList<bool> refreshes;

    // Returns nothing because the ASSERT macros need a void function; the opened screen is left in
    // the filter member instead.
    void openFilterFromTab(const std::function<void(MovaraSearchSettings &)> &edit)
    {
        storeSettings([&](MovaraSearchSettings &settings) {
            settings.locationName = QStringLiteral("Austin, TX");
            settings.location = filterAustin();
            settings.searchScope = MovaraSearchSettings::kScopeLocal;
            // Runs last, so a test can override the Austin defaults set just above as well as add
            // its own choices.
            edit(settings);
        });
        openTab();
        ASSERT_TRUE(waitForRows(1));
        QTest::mouseClick(navigation->navigationBar()->rightButton(), Qt::LeftButton);
        settle();
        filter = qobject_cast<KovaFilterViewController *>(navigation->topViewController());
        ASSERT_NE(filter, nullptr);
    }

    // The filter pushed with its own settings, as the search screen does.
    void openFilterWith(const MovaraSearchSettingsPtr &settings)
    {
        // A plain root screen takes the tab's place, so going back has something to return to and
        // no feed is involved.
        navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window.setRootViewController(navigation);
        auto screen = std::make_shared<KovaFilterViewController>();
        // The screen works on this very object rather than on a private copy: tests keep their own
        // pointer to it and read the user's choices from there.
        screen->setMovaraSearchSettings(settings);
        screen->setRefreshBlock([this](bool refresh) { refreshes << refresh; });
        navigation->pushViewController(screen, false);
        settle();
        filter = screen.get();
    }

    // Gathers every selected button rather than the first one found, so a comparison with a
    // one-element list also fails when two sorts are lit at the same time.
    QStringList selectedSorts() const
    {
        QStringList titles;
        for (platform::ui::Button *button : filter->sortButtons()) {
            if (button->isSelected())
                titles << button->currentTitle();
        }
        return titles;
    }

    // The tag is the position in sortButtons and equals the stored sortType: 0 is Relevance, 1
    // distance and 2 Date.
    void clickSort(int tag) { QTest::mouseClick(filter->sortButtons().at(tag), Qt::LeftButton); }
    void goBack()
    {
        // Leaving is what makes the filter hand over its result, so expectations on the settings
        // or refreshes belong after this call.
        QTest::mouseClick(navigation->navigationBar()->leftButton(), Qt::LeftButton);
        settle();
    }
};

TEST_F(EventFilterTest, OpensOnTheStoredChoices)
{
    openFilterFromTab([](MovaraSearchSettings &settings) {
        settings.whereType = 2;
        settings.whenType = 2;
        settings.eventOn = true;
        settings.sortType = 2;
    });
    EXPECT_EQ(filter->title(), QStringLiteral("Filter"));
    // Below the opaque bar, though the tab under it extends beneath it.
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
    EXPECT_EQ(filter->view()->y(), platform::ui::NavigationBar::kHeight);
    EXPECT_EQ(filter->whereLabel()->text(), QStringLiteral("Within 50 miles"));
    EXPECT_EQ(filter->whenLabel()->text(), QStringLiteral("Next 30 days"));
    EXPECT_TRUE(filter->eventSwitch()->isOn());
    EXPECT_EQ(selectedSorts(), QStringList{QStringLiteral("Date")});
    EXPECT_EQ(filter->locationButton()->currentTitle().trimmed(), QStringLiteral("Austin, TX"));
    // The knob rests on the stop of its index once laid out.
    StepSliderControl *where = filter->whereFilterControl();
    // The knob's left edge plus half its width is its centre. The stop's centre is cut to an int
    // because widget positions are whole pixels.
    EXPECT_EQ(where->knob()->x() + where->knob()->width() / 2, int(where->getCenterPointForIndex(2).x()));
    const QImage shot = saveEventsShot(QStringLiteral("filter.png"));
    // Key pixels: Done is filled with the trainer's highlight, the chosen
    // sort with the bar's colour, the others are white.
    const auto *trainer = TrainerManager::sharedManager().currentTrainer().get();
    // The screenshot may have more pixels than the window has points, so the position is scaled by
    // the ratio of their sizes. With a shot twice as wide, for example, window x 20 is read at
    // pixel 40.
    const auto at = [&](QWidget *widget, QPoint inside) {
        const QPoint p = widget->mapTo(&window, inside);
        return shot.pixelColor(p.x() * shot.width() / window.width(), p.y() * shot.height() / window.height());
    };
    // Adds up the differences of the three channels, leaving room for small rendering differences:
    // 5 + 5 + 5 = 15 still matches, 6 + 5 + 5 = 16 does not.
    const auto close = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 16;
    };
    EXPECT_TRUE(close(at(filter->doneButton(), QPoint(20, filter->doneButton()->height() / 2)), trainer->highlightColor()));
    EXPECT_TRUE(close(at(filter->sortButtons().at(2), QPoint(6, 6)), trainer->navHeaderBackgroundColor()));
    EXPECT_TRUE(close(at(filter->sortButtons().at(0), QPoint(6, 6)), Qt::white));
}

TEST_F(EventFilterTest, LeavingFromTheTabStoresTheChoicesAndRefreshesOnAChange)
{
    openFilterFromTab([](MovaraSearchSettings &) {});
    // Opening the tab has already loaded the feed, so only growth beyond this count proves that
    // leaving the filter caused a new request.
    const qsizetype before = feedCount();
    clickSort(1);
    QTest::mouseClick(filter->doneButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(navigation->topViewController(), tab.get());
    EXPECT_EQ(MovaraSearchSettings::searchSettings()->sortType, 1);
    // Must hold before the last request is read; otherwise that would still be the one sent when
    // the tab opened, with the old sort.
    ASSERT_TRUE(settleUntil([&] { return feedCount() > before; }));
    EXPECT_EQ(eventRequests(QStringLiteral("/feed")).last().queryValue(QStringLiteral("sort")), QStringLiteral("distance"));
}

TEST_F(EventFilterTest, FromTheSearchScreenNothingIsStored)
{
    storeSettings([](MovaraSearchSettings &settings) { settings.locationName = QStringLiteral("Austin, TX"); });
    // The filter edits this copy, so the stored settings can be compared afterwards to show that
    // they were left alone.
    auto copy = MovaraSearchSettings::searchSettings()->copy();
    openFilterWith(copy);
    clickSort(2);
    QTest::mouseClick(filter->eventSwitch(), Qt::LeftButton);
    goBack();
    EXPECT_EQ(copy->sortType, 2);
    EXPECT_EQ(MovaraSearchSettings::searchSettings()->sortType, 0);
    EXPECT_EQ(MovaraSearchSettings::searchSettings()->eventOn, false);
    // Two choices were changed, the sort and the switch, yet the opener hears once, on leaving.
    EXPECT_EQ(refreshes, QList<bool>{true});
}

// One way of changing the filter and whether the opener should then search again. The change takes
// the base fixture because the derived one is declared only further down.
struct FilterChangeCase
{
    // Becomes the suffix of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char *name;
    std::function<void(EventFilterTest &)> change;
    bool refresh;
};

// The case lambdas stand outside the fixture and cannot reach its protected members, so this class
// offers them publicly. The lambdas may cast to it because the test body passes itself, and its
// class derives from this one.
class EventFilterChangeTest : public EventFilterTest, public ::testing::WithParamInterface<FilterChangeCase>
{
public:
    void clickSortFor(int tag) { clickSort(tag); }
    KovaFilterViewController &screen() { return *filter; }
};

TEST_P(EventFilterChangeTest, TellsTheOpenerWhetherToSearchAgain)
{
    auto settings = std::make_shared<MovaraSearchSettings>();
    settings->locationName = QStringLiteral("Austin, TX");
    settings->location = filterAustin();
    settings->searchScope = MovaraSearchSettings::kScopeLocal;
    openFilterWith(settings);
    GetParam().change(*this);
    goBack();
    // The block is called even when nothing changed, with false; the expected list is never empty.
    EXPECT_EQ(refreshes, QList<bool>{GetParam().refresh});
}

// NoChange is the control: it shows that opening and leaving alone do not ask for a search. Each
// other case touches a single choice, so a failure names the one that went unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Events, EventFilterChangeTest,
    ::testing::Values(
        FilterChangeCase{"NoChange", [](EventFilterTest &) {}, false},
        FilterChangeCase{"SortOnly",
                         [](EventFilterTest &test) { static_cast<EventFilterChangeTest &>(test).clickSortFor(1); }, true},
        FilterChangeCase{"PlaceOnly",
                         [](EventFilterTest &test) {
                             auto place = std::make_shared<Location>();
                             place->name = QStringLiteral("Denver, CO");
                             static_cast<EventFilterChangeTest &>(test).screen().setLocation(place);
                         },
                         true},
        FilterChangeCase{"Radius",
                         [](EventFilterTest &test) {
                             static_cast<EventFilterChangeTest &>(test).screen().whereFilterControl()->setSelectedIndex(0);
                         },
                         true},
        FilterChangeCase{"VirtualRaces",
                         [](EventFilterTest &test) {
                             QTest::mouseClick(static_cast<EventFilterChangeTest &>(test).screen().eventSwitch(),
                                               Qt::LeftButton);
                         },
                         true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EventFilterTest, ResetChoosesTheWidestSearchAndAsksForThePlace)
{
    // Each value starts away from its reset state (0 to 3, 0 to 4, on to off, 2 to 0), so none of
    // the expectations below can pass unless the reset did its work.
    openFilterFromTab([](MovaraSearchSettings &settings) {
        settings.whereType = 0;
        settings.whenType = 0;
        settings.eventOn = true;
        settings.sortType = 2;
    });
    // The bar's right button opened the filter from the tab; with the filter on top, the same
    // position holds its reset.
    QTest::mouseClick(navigation->navigationBar()->rightButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(navigation->topViewController(), filter); // stays open
    EXPECT_EQ(filter->whereLabel()->text(), QStringLiteral("Within 100 miles"));
    EXPECT_EQ(filter->whenLabel()->text(), QStringLiteral("Anytime"));
    EXPECT_FALSE(filter->eventSwitch()->isOn());
    EXPECT_EQ(selectedSorts(), QStringList{QStringLiteral("Relevance")});
    // Stored at once; with location access denied there is no place.
    const auto stored = MovaraSearchSettings::searchSettings();
    EXPECT_EQ(stored->whereType, 3);
    EXPECT_EQ(stored->whenType, 4);
    EXPECT_FALSE(stored->eventOn);
    EXPECT_EQ(stored->sortType, 0);
    // The reset looks up the location asynchronously, so the button's title is final only once
    // that lookup has ended.
    ASSERT_TRUE(settleUntil([&] { return !filter->isLoadingLocation(); }));
    EXPECT_EQ(filter->locationButton()->currentTitle().trimmed(), QStringLiteral("Set my location"));
}

// The place picker comes in as a cross-dissolve over the filter (in place,
// fading), and its choice lands in the filter's settings.
TEST_F(EventFilterTest, TheLocationButtonDissolvesInThePickerAndTakesItsChoice)
{
    LocationSettingsViewController::registerInStoryboard();
    auto settings = std::make_shared<MovaraSearchSettings>();
    settings->locationName = QStringLiteral("Austin, TX");
    settings->location = filterAustin();
    settings->searchScope = MovaraSearchSettings::kScopeLocal;
    openFilterWith(settings);

    QTest::mouseClick(filter->locationButton(), Qt::LeftButton);
    auto *presented = filter->presentedViewController();
    ASSERT_NE(presented, nullptr);
    // Half way through, a dissolve is about half opaque and already in its final place, whereas a
    // slide would still be offset. Settling first would finish the transition and hide the
    // difference.
    clock.clock.advance(platform::ui::SlideTransition::kDuration / 2);
    EXPECT_EQ(presented->view()->pos(), QPoint(0, 0));
    EXPECT_NEAR(platform::ui::ViewLayer::alpha(presented->view()), 0.5, 0.1);
    settle();
    auto *picker = qobject_cast<platform::ui::NavigationController *>(presented);
    ASSERT_NE(picker, nullptr);
    auto *screen = qobject_cast<LocationSettingsViewController *>(picker->topViewController());
    ASSERT_NE(screen, nullptr);

    // "Everywhere" is the last row of the first section.
    platform::ui::TableView *table = screen->locationTableView();
    const int everywhere = table->numberOfRowsInSection(0) - 1;
    const QRectF row = table->rectForRowAtIndexPath({0, everywhere});
    // The row's rectangle is in content coordinates, so the scroll offset is taken off before
    // mapping to the window.
    const QPoint inRow = table->mapTo(&window, QPoint(160, int(row.center().y() - table->contentOffset().y())));
    QWidget *target = window.childAt(inRow);
    ASSERT_NE(target, nullptr);
    // The click goes straight to the widget found under the point, so the point is mapped back
    // into that widget's own coordinates.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, inRow));
    settle();
    EXPECT_EQ(filter->presentedViewController(), nullptr);
    EXPECT_EQ(settings->searchScope, MovaraSearchSettings::kScopeEverywhere);
    EXPECT_EQ(filter->locationButton()->currentTitle().trimmed(), QStringLiteral("Everywhere"));
    // The registry is shared by the whole program, so the picker's entry is taken out again for
    // the tests that follow.
    platform::ui::StoryboardRegistry::shared().unregisterController(LocationSettingsScreen::kStoryboard,
                                                                    LocationSettingsScreen::kIdentifier);
}

// The filter's two sliders by the keyboard alone, keys given to the window:
// Tab reaches each, Right and Left move it one stop (not past the ends) as
// a tap on that stop does, and the label under it follows.
TEST_F(EventFilterTest, TabReachesBothSlidersAndTheArrowsMoveThemAStop)
{
    openFilterFromTab([](MovaraSearchSettings &settings) {
        settings.whereType = 2;
        settings.whenType = 0;
    });
    struct Slider
    {
        StepSliderControl *control;
        QLabel *label;
    };
    // The two sliders start at different stops on purpose: the first at 2, where Right gives 3 and
    // Left returns to 2, the second at 0, where Left must do nothing before Right gives 1.
    for (const Slider &slider : {Slider{filter->whereFilterControl(), filter->whereLabel()},
                                 Slider{filter->whenFilterControl(), filter->whenLabel()}}) {
        SCOPED_TRACE(slider.label->text().toStdString());
        ASSERT_TRUE(kova::test::tabTo(slider.control));
        const unsigned start = slider.control->selectedIndex();
        const QString before = slider.label->text();
        // Right is expected to move a slider that does not start at 0, so its starting stop must
        // not be the last one.
        kova::test::pressKey(&window, start == 0 ? Qt::Key_Left : Qt::Key_Right);
        settle();
        if (start == 0) {
            EXPECT_EQ(slider.control->selectedIndex(), 0u) << "nothing left of the first stop";
            kova::test::pressKey(&window, Qt::Key_Right);
            settle();
        }
        EXPECT_EQ(slider.control->selectedIndex(), start == 0 ? 1u : start + 1);
        EXPECT_NE(slider.label->text(), before);
        EXPECT_EQ(slider.control->knob()->x() + slider.control->knob()->width() / 2,
                  int(slider.control->getCenterPointForIndex(slider.control->selectedIndex()).x()));
        kova::test::pressKey(&window, Qt::Key_Left);
        settle();
        EXPECT_EQ(slider.control->selectedIndex(), start == 0 ? 0u : start);
        EXPECT_EQ(slider.label->text(), before);

        // A screen reader reads the stop as the slider's value, and moves it.
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(slider.control);
        ASSERT_NE(reader, nullptr);
        QAccessibleValueInterface *value = reader->valueInterface();
        ASSERT_NE(value, nullptr) << "the slider exposes no value";
        EXPECT_EQ(value->currentValue().toInt(), int(slider.control->selectedIndex()));
        EXPECT_EQ(value->maximumValue().toInt(), int(slider.control->titles().size()) - 1);
        // Both sliders end at stop 1, reached from 0 going up or from 2 going down, so the value
        // is always a real change.
        value->setCurrentValue(start == 0 ? 1 : int(start) - 1);
        settle();
        EXPECT_EQ(slider.control->selectedIndex(), start == 0 ? 1u : start - 1);
        EXPECT_NE(slider.label->text(), before);
        // The numeric value is the stop's index, while the text is that stop's title.
        EXPECT_EQ(reader->text(QAccessible::Value), slider.control->titles().value(int(slider.control->selectedIndex())));
    }
}

// --- The step slider: 280 x 28 points, five stops, 63 points apart. ---

class StepSliderTest : public ::testing::Test
{
protected:
    // Replaces real time, so the snap after a tap happens when a test advances the clock and not
    // before.
    platform::ScopedManualClock sliderClock;
    QWidget host;
    // Owned by the host through Qt's parent link and destroyed with it.
    StepSliderControl *slider = new StepSliderControl(&host);
    QList<unsigned> changes;

    void SetUp() override
    {
        host.resize(320, 100);
        slider->setGeometry(20, 30, 280, 28);
        slider->setColorsArray({Qt::blue, Qt::green});
        // The number of titles sets the number of stops. The knob is 28 wide, so its left edge
        // travels 280 - 28 = 252, and four gaps share that: 63 each.
        slider->setTitles({"15", "25", "50", "100", "Everywhere"});
        slider->addTarget(nullptr, platform::ui::ControlEventValueChanged,
                          [this](platform::ui::Control &) { changes << slider->selectedIndex(); });
        host.show();
    }
    int knobCentre() const { return slider->knob()->x() + slider->knob()->width() / 2; }
};

// A point along the slider, in its own coordinates, and the stop it should pick. The point is a
// double so that the exact middle between two stops can be given.
struct SliderPointCase
{
    const char *name;
    double x;
    unsigned index;
};

class StepSliderPointTest : public StepSliderTest, public ::testing::WithParamInterface<SliderPointCase>
{
};

// The first centre is at 14, so a point's stop is (x - 14) / 63 rounded: 45 gives 0.49 and picks
// 0, 45.5 gives 0.5 and picks 1. Points outside the track fall to the first or last stop.
TEST_P(StepSliderPointTest, PicksTheNearestStopWithinRange)
{
    EXPECT_FLOAT_EQ(slider->oneSlotSize(), 63.0f);
    EXPECT_EQ(slider->getSelectedTitleInPoint(GetParam().x), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Events, StepSliderPointTest,
                         ::testing::Values(SliderPointCase{"LeftOfTheTrack", -30, 0},
                                           SliderPointCase{"FirstStop", 14, 0},
                                           SliderPointCase{"JustBeforeHalfway", 45, 0},
                                           SliderPointCase{"HalfwayRoundsUp", 45.5, 1},
                                           SliderPointCase{"ThirdStop", 140, 2},
                                           SliderPointCase{"LastStop", 266, 4},
                                           SliderPointCase{"FarRightClampsToTheLast", 1000, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StepSliderTest, StopsAndKnobPlacesFollowTheGeometry)
{
    // Centres lie at 14 + 63 * index, so index 2 gives 140 and index 4 gives 266.
    EXPECT_EQ(slider->getCenterPointForIndex(0), QPointF(14, 14));
    EXPECT_EQ(slider->getCenterPointForIndex(2), QPointF(140, 14));
    EXPECT_EQ(slider->getCenterPointForIndex(4), QPointF(266, 14));
    // Works on the knob's left edge, not its centre: x is held between 0 and 252 and y passes
    // through unchanged.
    EXPECT_EQ(slider->fixFinalPoint(QPointF(-20, 3)), QPointF(0, 3));
    EXPECT_EQ(slider->fixFinalPoint(QPointF(300, 3)), QPointF(252, 3));
    EXPECT_EQ(slider->fixFinalPoint(QPointF(100, 3)), QPointF(100, 3));
    slider->setSelectedIndex(3);
    EXPECT_EQ(knobCentre(), 203);
    // The progress bar reaches the knob's left edge, here 203 - 14 = 189.
    EXPECT_EQ(slider->progressView()->width(), slider->knob()->x());
}

TEST_F(StepSliderTest, ADragFollowsTheNearerStopAndSnapsOnRelease)
{
    const QPoint onKnob(14, 14);
    QTest::mousePress(slider, Qt::LeftButton, {}, onKnob);
    QTest::mouseMove(slider, QPoint(14 + 40, 14)); // past the middle to stop 1
    // During a drag the index changes before the release: 54 is (54 - 14) / 63 = 0.63 stops along,
    // nearer to 1. The knob itself stays with the pointer at 54 and is not pulled to 77.
    EXPECT_EQ(slider->selectedIndex(), 1u);
    EXPECT_EQ(knobCentre(), 54);
    QTest::mouseMove(slider, QPoint(400, 14)); // beyond the last stop
    EXPECT_EQ(knobCentre(), 266);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(400, 14));
    EXPECT_EQ(slider->selectedIndex(), 4u);
    EXPECT_EQ(knobCentre(), 266);
    EXPECT_EQ(changes.last(), 4u);
}

TEST_F(StepSliderTest, ATapMovesTheKnobAtOnceAndSnapsAQuarterSecondLater)
{
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(160, 14));
    EXPECT_EQ(knobCentre(), 160); // under the finger
    EXPECT_EQ(slider->selectedIndex(), 0u);
    // The two advances fall either side of the quarter second: 0.2 is too early, 0.26 in total is
    // past it. The tap at 160 lies 2.3 stops along, so the knob then goes back to stop 2 at 140.
    sliderClock.clock.advance(0.2);
    EXPECT_EQ(slider->selectedIndex(), 0u);
    sliderClock.clock.advance(0.06);
    EXPECT_EQ(slider->selectedIndex(), 2u);
    EXPECT_EQ(knobCentre(), 140);
    EXPECT_EQ(changes.last(), 2u);
}

} // namespace
} // namespace kova::test
