// Text and marks in the trainer's colours read on what lies behind them:
// each screen is drawn as the program draws it, and the contrast is taken
// from the drawn pixels of the element and of the background around it.

#include "tests/app/services/history/LogStoreFixture.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/Screenshot.h"

#include "app/features/community/friends/KovaCommunityConnectionsViewController.h"
#include "app/features/events/screens/KovaFilterViewController.h"
#include "app/features/events/screens/MovaraSearchResultTableViewCell.h"
#include "app/features/history/logtab/KovaLogListHeadView.h"
#include "app/features/history/logtab/KovaLogListViewController.h"
#include "app/features/history/logtab/KovaPlotView.h"
#include "app/features/history/statistics/ExerciseStatisticBaseView.h"
#include "app/features/history/statistics/WorkoutStatisticsViewController.h"
#include "app/features/settings/options/EditWeightViewcontroller.h"
#include "app/features/workout/music/MusicSelectorViewController.h"
#include "app/features/workout/tab/KovaWorkoutCardScrollView.h"
#include "app/features/workout/tab/KovaWorkoutCardView.h"
#include "app/features/workout/tab/KovaWorkoutViewController.h"
#include "app/features/workout/trainersettings/SettingsTrainerView.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/screenkit/widgets/SegmentedViewController.h"
#include "app/screenkit/widgets/TitleStripControl.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/events/MovaraEvent.h"
#include "app/services/events/MovaraSearchSettings.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/tables/ScrollView.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStyle>
#include <QTest>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

// The readability measure, written out here on its own: sRGB relative
// luminance and the contrast of two colours.
double luminance(const QColor &color)
{
    // Channels run from 0 to 1. The sRGB curve is a straight line near black and a power curve
    // above 0.04045, and it must be undone before channels are weighted, since luminance adds up
    // in linear light.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading
{
    QColor ink;
    QColor background;
    // Stays 0 when nothing could be measured, which no real pair of colours can give, so such a
    // reading fails the limit in the test.
    double ratio = 0;
};

// What the element in `area` (window points) reads at. The rim of the area
// (its outermost two pixels) is the background around the element, the
// inside holds the element: its ink is the inside's colour that stands out
// most from the rim (the top 2 %, so that a stray pixel does not count), and
// its background the rim's colour that stands out least from the ink (past
// the lowest tenth, where a glyph may touch the rim).
Reading readingOf(const QImage &shot, const QRect &area)
{
    // A grabbed image holds more pixels than points on a dense screen. At a ratio of 2 an area at
    // (10, 20) starts at pixel (20, 40).
    const int scale = std::max(1, int(std::lround(shot.devicePixelRatio())));
    // An area reaching beyond the picture is cut off, and the rim is then taken along the cut
    // edge.
    const QRect pixels = QRect(area.topLeft() * scale, area.size() * scale).intersected(shot.rect());
    // Counted in pixels of the picture, not in window points, so on a dense screen the rim is
    // thinner in points.
    constexpr int kRim = 2;
    std::vector<QColor> rim, inside;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            // right() and bottom() name the last pixel inside the rectangle. In an area from 0 to
            // 9, x > 7 selects columns 8 and 9, as wide as the rim on the left.
            const bool onRim = x < pixels.left() + kRim || x > pixels.right() - kRim || y < pixels.top() + kRim
                               || y > pixels.bottom() - kRim;
            (onRim ? rim : inside).push_back(shot.pixelColor(x, y));
        }
    }
    // An area of four pixels or less in either direction is all rim and has no inside, and an
    // empty one has neither.
    if (rim.empty() || inside.empty())
        return {};
    // The middle of the rim sorted by luminance serves as a first guess at the background. The ink
    // needs a background to be compared with, and the final background in turn needs the ink.
    std::sort(rim.begin(), rim.end(), [](const QColor &a, const QColor &b) { return luminance(a) < luminance(b); });
    const QColor rimMiddle = rim[rim.size() / 2];
    std::sort(inside.begin(), inside.end(), [&rimMiddle](const QColor &a, const QColor &b) {
        return contrast(a, rimMiddle) < contrast(b, rimMiddle);
    });
    Reading reading;
    // The inside is sorted by rising contrast. Of 1000 pixels the one at index 980 is taken, which
    // leaves out the 19 that stand out more.
    reading.ink = inside[std::min(inside.size() - 1, size_t(inside.size() * 0.98))];
    // The rim is sorted a second time, now by its contrast with the ink, because on uneven art the
    // order by luminance says nothing about where the ink is hardest to read.
    std::sort(rim.begin(), rim.end(), [&reading](const QColor &a, const QColor &b) {
        return contrast(a, reading.ink) < contrast(b, reading.ink);
    });
    // Of 400 rim pixels the one at index 40 is taken. Choosing near the low end makes the reading
    // strict: text over a gradient is judged close to its worst spot, not by the average.
    reading.background = rim[rim.size() / 10];
    reading.ratio = contrast(reading.ink, reading.background);
    return reading;
}

QRect inWindow(const QWidget *widget, const QRect &rect)
{
    // Only the corner is mapped; the size carries over because moving to window coordinates is a
    // plain shift.
    return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

// The area of a label's text as the label places it, with a margin.
QRect textArea(const QLabel *label, int margin)
{
    // The rectangle from QFontMetrics is relative to the baseline, with its top above zero, so
    // only its size is used and the label's alignment decides the place.
    const QRect text = QFontMetrics(label->font()).boundingRect(label->text());
    // The layout direction is passed along because left and right alignment swap in a
    // right-to-left layout.
    const QRect placed = QStyle::alignedRect(label->layoutDirection(), label->alignment(), text.size(), label->rect());
    return inWindow(label, placed.adjusted(-margin, -margin, margin, margin));
}

// Returns the first visible match, or null when there is none. Skipping hidden children matters
// because a button with the same title may exist elsewhere in the tree without being drawn.
template <typename T>
T *childTitled(QWidget *root, const QString &title)
{
    for (T *child : root->findChildren<T *>())
        if (child->isVisible() && child->currentTitle() == title)
            return child;
    return nullptr;
}

// The area of a pill button's title: the button less its rounded ends and
// a few points at the top and bottom, so that the rim lies on the fill.
QRect titleArea(const platform::ui::Button *button)
{
    // Half the height is the radius of a fully rounded end. A button 40 points high loses 20 at
    // each side, which keeps the corners, where the screen behind shows through, out of the rim.
    const int inset = button->height() / 2;
    return inWindow(button, button->rect().adjusted(inset, 4, -inset, -4));
}

// Declared ahead because PairCase names the fixture in its function type, while the fixture takes
// PairCase as its parameter.
class ReadablePairs;

// What a case hands to the test: the window to draw and the element's area in that window's
// points. The window is borrowed and stays alive through the fixture. An empty area tells the test
// that the element was not found.
struct Shown
{
    QWidget *window = nullptr;
    QRect area;
};

// One element to measure. The name becomes both the test's suffix and the screenshot's file name,
// so it has to be unique and made of characters GoogleTest accepts. The function brings the screen
// up and leaves its objects with the fixture, since the picture is taken after it returns.
struct PairCase
{
    const char *name;
    std::function<Shown(ReadablePairs &)> show;
};

// Holds the state the show functions work on: the log store and clock from LogStoreFixture, the
// shell, and the screens kept alive until the picture is taken. A show function normally calls
// openShell(), push() or present() once, as the last two open a new shell themselves. Records that
// a screen should display are logged before it opens.
class ReadablePairs : public ::testing::TestWithParam<PairCase>, public LogStoreFixture
{
public:
    void SetUp() override
    {
        openStore();
        // Trainer, units and GPS are set for every case, so that a picture does not depend on what
        // an earlier test stored.
        TrainerManager::sharedManager().setCurrentTrainerType(0);
        UserDefaultsExtension::saveIsUseMeters(false);
        UserDefaultsExtension::saveIsUseGPS(false);
        kovaAppDelegate::shared().setAppData(nullptr); // the real plan
    }
    void TearDown() override
    {
        // Alerts are closed without animation here, as no more events are run to finish one.
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // The test's own references to the screens go first and the shell that shows them follows,
        // all while the store is still open.
        screens.clear();
        cell.reset();
        shell.reset();
        // Objects released with deleteLater() would otherwise wait for an event loop that does not
        // run again in this test, and could outlive the store closed below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeStore();
    }

    // The program's shell on a tab, as the launch shows it.
    void openShell(int tab)
    {
        shell = std::make_unique<AppShell>([] { return false; });
        // The size is set before the window is shown, so that the layout and the measured areas do
        // not follow the size of the machine's screen.
        shell->window().resize(platform::ui::Window::designSize());
        shell->window().makeKeyAndVisible();
        shell->tabBarController()->setSelectedIndex(tab);
        // Alerts come up while events are handled, so closeAlerts() would find none if it ran
        // first.
        settle();
        closeAlerts();
    }
    // Offline, a tab may say so in an alert; it is closed as a person would.
    void closeAlerts()
    {
        // The press goes to the place of the button on the screen, so it also fails when something
        // covers the button.
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            EXPECT_TRUE(kova::test::pressAtItsPlace(alert->buttonAtIndex(0)));
        settle();
    }
    platform::ui::NavigationController *navigationOf(int tab) const
    {
        // A tab index outside the list and a root of another class both end as null here, because
        // value() does not fail and the cast passes null on.
        return qobject_cast<platform::ui::NavigationController *>(
            shell->tabBarController()->viewControllers().value(tab));
    }
    // Pushes `screen` onto the tab's stack, as the tab's screens do.
    void push(int tab, const std::shared_ptr<platform::ui::ViewController> &screen)
    {
        openShell(tab);
        // The shared pointer keeps the screen alive for the measurement, whatever the navigation
        // stack holds on to.
        screens.push_back(screen);
        navigationOf(tab)->pushViewController(screen, false);
        settle();
    }
    // Presents `screen` in a navigation stack of its own over the tabs.
    void present(const std::shared_ptr<platform::ui::ViewController> &screen, bool barHidden)
    {
        openShell(TabRoots::SettingsTab);
        auto navigation = std::make_shared<platform::ui::NavigationController>(screen);
        navigation->setNavigationBarHidden(barHidden);
        screens.push_back(screen);
        // Screen and navigation controller are both kept, because the local pointers end with this
        // function while the picture is still to come.
        screens.push_back(navigation);
        shell->tabBarController()->presentViewController(navigation, false);
        settle();
    }
    void settle()
    {
        // Each round moves the test clock on by one second and then lets the events run. Several
        // rounds are needed because work done in one may start a timer or an animation that is due
        // only in the next. No real time is spent waiting.
        for (int round = 0; round < 4; ++round) {
            m_clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }
    // Saves a finished workout that ended `daysAgo` days before the test clock's present, measured
    // in days of 86400 seconds. The start follows from the end less the duration, so the times
    // agree with each other. The store has to be open.
    std::shared_ptr<WorkoutLogRecord> log(qint32 index, float miles, qint32 seconds, double daysAgo)
    {
        auto record = m_manager->newAndSaveWorkoutLogByIndex(index);
        const double end = m_clock.clock.now() - daysAgo * 86400;
        record->setWorkoutStartTime(end - seconds);
        record->setWorkoutEndTime(end);
        record->setWorkoutStatus(2);
        record->setWorkoutTime(seconds);
        record->setDistance(miles);
        // Seconds per mile. The floor of 0.1 mile avoids a division by zero for a workout without
        // distance: 1500 seconds over 0 miles gives a pace of 15000.
        record->setPace(seconds / std::max(miles, 0.1f));
        // The record was already saved when it was created, so the values set since then need a
        // second save to reach the store.
        m_manager->saveWorkoutLog(record);
        return record;
    }

    std::unique_ptr<AppShell> shell;
    std::vector<std::shared_ptr<platform::ui::ViewController>> screens;
    std::unique_ptr<MovaraSearchResultTableViewCell> cell;
};

Shown goToWorkout(ReadablePairs &test)
{
    test.openShell(TabRoots::WorkoutTab);
    auto *navigation = test.navigationOf(TabRoots::WorkoutTab);
    auto *tab = qobject_cast<KovaWorkoutViewController *>(navigation->viewControllers().value(0));
    // The button is taken from the card at the current index, because the other cards of the
    // scroll view may lie outside the window and would not be in the picture.
    KovaWorkoutCardView *card = tab->cardScrollView()->cardViewsArray().at(int(tab->currentWorkoutIndex()));
    return {&test.shell->window(), titleArea(card->startButton())};
}

Shown saveWeight(ReadablePairs &test)
{
    auto screen = std::make_shared<EditWeightViewcontroller>(2);
    test.push(TabRoots::SettingsTab, screen);
    // The button is looked up after the push, once the view has been laid out, because its area is
    // worked out from its present size and place.
    return {&test.shell->window(), titleArea(childTitled<platform::ui::Button>(screen->view(), "Save"))};
}

Shown filterDone(ReadablePairs &test)
{
    auto screen = std::make_shared<KovaFilterViewController>();
    // The screen gets a copy, so it does not work on the object that searchSettings() returns.
    screen->setMovaraSearchSettings(MovaraSearchSettings::searchSettings()->copy());
    test.present(screen, false);
    return {&test.shell->window(), titleArea(childTitled<platform::ui::Button>(screen->view(), "Done"))};
}

Shown eventDate(ReadablePairs &test)
{
    // The cell is shown as a window of its own, without the shell. The fixture owns it because the
    // picture is taken after this function has returned.
    test.cell = std::make_unique<MovaraSearchResultTableViewCell>(platform::ui::TableViewCell::Style::Default,
                                                                 QStringLiteral("Cell"));
    auto event = std::make_shared<MovaraEvent>();
    event->eventName = QStringLiteral("Maple Creek 5K");
    event->eventCity = QStringLiteral("Austin");
    // The year of this fixed date is also what the loop below looks for to find the tile among the
    // cell's labels, so the two must change together.
    event->eventDate = QDateTime(QDate(2023, 11, 14), QTime(0, 0));
    event->regStatus = QStringLiteral("reg-open");
    test.cell->resize(320, 98);
    test.cell->setEvent(event);
    test.cell->show();
    test.settle();
    // The date tile: its label fills it.
    for (QLabel *label : test.cell->findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("2023")))
            return {test.cell.get(), inWindow(label, label->rect())};
    // No label carried the year; the empty area makes the test stop with a message instead of
    // measuring something else.
    return {test.cell.get(), {}};
}

Shown connectionsTab(ReadablePairs &test)
{
    auto screen = std::make_shared<KovaCommunityConnectionsViewController>();
    test.present(screen, false);
    // The title strip is searched for by type below the screen's view. A screen without one gives
    // an empty area, which the test reports.
    TitleStripControl *strip = screen->view()->findChild<TitleStripControl *>();
    if (!strip)
        return {&test.shell->window(), {}};
    // The chosen segment above its stripe.
    const int width = int(strip->segmentWidth());
    const int index = strip->selectedIndex();
    // Rounded up, so that a stripe of fractional height cannot put a row of its own colour into
    // the rim.
    const int stripe = int(std::ceil(strip->selectionIndicatorHeight()));
    // Cuts 20 points off each side of the segment and leaves 2 free at the top and above the
    // stripe. With segments 160 wide and the second one chosen, the area runs from x = 180 to 300.
    return {&test.shell->window(), inWindow(strip, QRect(index * width + 20, 2, width - 40,
                                                          strip->height() - stripe - 4))};
}

// The name drawn in the row of trainer `row` of the trainer list.
Shown trainerName(ReadablePairs &test, int row)
{
    // The row serves both as the place in the table and as the trainer type asked for below, so
    // this relies on the list showing the trainers in the order of their types.
    auto screen = std::make_shared<SettingsTrainerView>();
    test.push(TabRoots::SettingsTab, screen);
    platform::ui::TableView *table = screen->tableView();
    // The row is scrolled to the middle before its cell is asked for, so that it is inside the
    // window when the picture is taken and clear of the bars at the edges.
    table->scrollToRowAtIndexPath({0, row}, platform::ui::TableViewScrollPosition::Middle, false);
    test.settle();
    platform::ui::TableViewCell *rowCell = table->cellForRowAtIndexPath({0, row});
    if (!rowCell)
        return {&test.shell->window(), {}};
    // The name stands at the left of the row's art, 24-point bold, its
    // baseline 8 points below the middle.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const QString name = TrainerManager::sharedManager().trainerWithType(row)->displayName();
    const int baseline = rowCell->height() / 2 + 8;
    // The area is computed from font metrics because the name is drawn in the row and not held by
    // a label that could be asked. In a row 100 points high the baseline is at 58, and the text
    // starts one ascent above it. Font, size and offsets must therefore match what the cell draws.
    const QRect text(16, baseline - metrics.ascent(), metrics.horizontalAdvance(name), metrics.height());
    // The margin keeps the glyphs out of the rim, which should show only the art around the name.
    return {&test.shell->window(), inWindow(rowCell, text.adjusted(-5, -3, 5, 3))};
}

Shown musicCheck(ReadablePairs &test)
{
    test.present(MusicSelectorViewController::create(), false);
    // The check mark is found by its character, U+2713, and only while visible, since a hidden
    // label would have an area but nothing drawn in it.
    for (QLabel *label : test.shell->window().findChildren<QLabel *>())
        if (label->isVisible() && label->text() == QStringLiteral("\u2713"))
            return {&test.shell->window(), textArea(label, 3)};
    // If the shell's window has no check mark, the other top-level windows are searched. The
    // window that holds the label is then returned with it, because the area is only valid in that
    // window's coordinates.
    for (QWidget *top : QApplication::topLevelWidgets())
        for (QLabel *label : top->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == QStringLiteral("\u2713"))
                return {top->window(), textArea(label, 3)};
    return {&test.shell->window(), {}};
}

Shown statisticsTime(ReadablePairs &test)
{
    // A workout of 1500 seconds without distance, ending at the test clock's present.
    auto record = test.log(5, 0.0f, 1500, 0);
    auto screen = std::make_shared<WorkoutStatisticsViewController>();
    screen->setWorkoutLog(record);
    test.present(screen, true);
    // A panel of another class has no total time label to measure, so the case gives an empty area
    // and fails with the test's message.
    auto *panel = dynamic_cast<ExerciseStatisticBaseView *>(screen->panel());
    if (!panel)
        return {screen->view()->window(), {}};
    // The window is taken from the screen's own view, so that it is the one textArea() measured
    // in.
    return {screen->view()->window(), textArea(panel->totaltimeLabel(), 4)};
}

Shown fiveKMarker(ReadablePairs &test)
{
    // Five runs on consecutive days, from 10 to 6 days ago, of 1.5, 1.9, 2.3, 2.7 and 3.1 miles.
    // Five kilometres are about 3.107 miles, so the longest run comes close to the marker's
    // distance.
    for (qint32 index = 0; index < 5; ++index)
        test.log(index, 1.5f + index * 0.4f, 1800, 10 - index);
    // The tab opens after the runs are saved, so it has them when it first loads.
    test.openShell(TabRoots::LogTab);
    auto *tab = qobject_cast<KovaLogListViewController *>(
        test.navigationOf(TabRoots::LogTab)->viewControllers().value(0));
    // The head view is scrolled sideways by 320 points before measuring, and settle() lets that
    // take effect. A marker outside the visible part would have an area but would not be in the
    // picture.
    tab->headView()->scrollView()->setContentOffset(QPointF(320, 0));
    test.settle();
    QLabel *marker = tab->headView()->distancePlotView()->fiveKmarker();
    const QRect text = QFontMetrics(marker->font()).boundingRect(marker->text());
    const QRect placed = QStyle::alignedRect(marker->layoutDirection(), marker->alignment(), text.size(), marker->rect());
    // The marker's own background, where it draws one, or the art around it.
    return {&test.shell->window(), inWindow(marker, placed.adjusted(-2, -2, 2, 2).intersected(marker->rect()))};
}

// Brings the element up, takes one picture of its window and measures in that same picture, so a
// saved screenshot shows exactly what was judged. The assertions stop the test before the
// measurement when the element was not found, since an empty area would otherwise look like poor
// contrast.
TEST_P(ReadablePairs, TextAndMarksReadOnWhatLiesBehindThem)
{
    const Shown shown = GetParam().show(*this);
    ASSERT_NE(shown.window, nullptr);
    ASSERT_FALSE(shown.area.isEmpty()) << "the element is on the screen";
    const QImage shot = saveScreenshot(
        *shown.window, QStringLiteral(KOVA_CONTRAST_SCREENSHOT_DIR "/%1.png").arg(QString::fromLatin1(GetParam().name)));
    const Reading reading = readingOf(shot, shown.area);
    const QString measured = QStringLiteral("%1: %2 on %3 reads %4:1")
                                 .arg(QString::fromLatin1(GetParam().name), reading.ink.name(),
                                      reading.background.name(), QString::number(reading.ratio, 'f', 2));
    // The measured pair goes into the test report and onto the console even when the case passes,
    // so a ratio just above the limit can be noticed.
    RecordProperty("contrast", measured.toStdString());
    std::printf("%s\n", qPrintable(measured));
    // 4.5 is the WCAG level AA minimum for text of normal size. It is applied to each case alike,
    // also to large text and marks, for which that standard accepts less.
    EXPECT_GE(reading.ratio, 4.5) << qPrintable(measured);
}

// The trainer rows share one function, so small lambdas fix the row for each; the other functions
// already have the signature PairCase expects.
INSTANTIATE_TEST_SUITE_P(
    Screens, ReadablePairs,
    ::testing::Values(PairCase{"GoToWorkoutOnTheWorkoutCard", goToWorkout},
                      PairCase{"SaveOnTheWeightEditor", saveWeight},
                      PairCase{"DoneOnTheEventFilter", filterDone},
                      PairCase{"DateOnAnOpenEventsTile", eventDate},
                      PairCase{"ChosenTabOfTheConnections", connectionsTab},
                      PairCase{"MaribelOnTheTrainerList", [](ReadablePairs &t) { return trainerName(t, 0); }},
                      PairCase{"PrancehornOnTheTrainerList", [](ReadablePairs &t) { return trainerName(t, 1); }},
                      PairCase{"GranittOnTheTrainerList", [](ReadablePairs &t) { return trainerName(t, 2); }},
                      PairCase{"RotbertOnTheTrainerList", [](ReadablePairs &t) { return trainerName(t, 3); }},
                      PairCase{"TessalyOnTheTrainerList", [](ReadablePairs &t) { return trainerName(t, 4); }},
                      PairCase{"CheckOnTheMusicSettings", musicCheck},
                      PairCase{"TimeOverTheStarOnStatistics", statisticsTime},
                      PairCase{"FiveKMarkerOnTheLogChart", fiveKMarker}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kova::test
