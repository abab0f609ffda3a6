#include "tests/app/features/history/logtab/LogTabTestSupport.h"

#include "app/features/history/logtab/KovaPlotView.h"
#include "platform/tables/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/views/PageControl.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/ColorNear.h"
#include "tests/support/Screenshot.h"

#include <QDir>

#include <cmath>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

// The Log tab with a few days done, the header on each of its three pages.
TEST_F(LogTabTest, ScreenshotsOfTheLogTabOnEachHeaderPage)
{
    for (qint32 index : {0, 1, 2, 3, 4}) {
        auto log = makeLog(index, index * 100);
        log->setDistance(1.5f + index * 0.4f);
        log->setPace(720 - index * 20);
    }
    makeLog(4, 600);
    makeLog(27, 700);
    m_logs->saveContext();
    openShell();
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    const QString dir = QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));

    const QStringList names = {"logtab-overview.png", "logtab-distance-chart.png", "logtab-pace-chart.png"};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        tab()->headView()->scrollView()->setContentOffset(QPointF(320 * page, 0));
        QCoreApplication::processEvents();
        EXPECT_EQ(tab()->headView()->pageControl()->currentPage(), page);
        const QImage shot = kova::test::screenImage(shell->window());
        ASSERT_TRUE(shot.save(dir + "/" + names[page]));
        const int scale = int(shot.devicePixelRatio());
        const auto at = [&](int x, int y) { return shot.pixelColor(x * scale, y * scale); };

        // The first day's card (section 0, row 0) is white, inside the table
        // inset 15 points from each side and below the 210-point header.
        const QRectF card = table()->rectForRowAtIndexPath({0, 0});
        const QPoint cardCentre = table()->mapTo(&shell->window(), QPoint(int(card.center().x()),
                                                                          int(card.center().y() - table()->contentOffset().y())));
        EXPECT_TRUE(colorNear(at(cardCentre.x(), cardCentre.y()), Qt::white, 3)) << "day card";
        EXPECT_GE(cardCentre.y(), 40 + 210);
        EXPECT_FALSE(colorNear(at(7, cardCentre.y()), Qt::white, 30)) << "left inset";
        // The current page's dot is white.
        auto *dots = tab()->headView()->pageControl();
        const QPoint dot = dots->mapTo(&shell->window(), dots->dotCentre(page).toPoint());
        EXPECT_TRUE(colorNear(at(dot.x(), dot.y()), Qt::white, 10)) << "current dot";
    }
    Q_UNUSED(trainer);
}

// The list runs down to the tab bar's top: scrolled to its end, the last
// rows sit on the bar, with no empty band above it.
TEST_F(LogTabTest, TheListReachesDownToTheTabBar)
{
    for (qint32 index : {0, 1, 2, 3, 4, 5, 6, 7, 8})
        makeLog(index, index * 100);
    makeLog(27, 1000);
    m_logs->saveContext();
    openShell();
    const platform::ui::TabBar *bar = shell->tabBarController()->tabBar();
    const QWidget *window = &shell->window();
    // The bar's own top edge, below the raised centre that reaches above it.
    const int barTop = bar->mapTo(window, bar->barRect().topLeft()).y();
    const int listBottom = table()->mapTo(window, QPoint(0, table()->height())).y();
    EXPECT_EQ(listBottom, barTop);

    table()->setContentOffset(QPointF(0, table()->contentSize().height() - table()->height()));
    QCoreApplication::processEvents();
    const QString dir = QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(shell->window().grab().toImage().save(dir + QStringLiteral("/logtab-list-end.png")));
}

// The list moved to `to` in small steps, as a finger moves it, so rows come
// and go one by one.
void scrollStepwise(platform::ui::TableView *table, double to)
{
    double y = table->contentOffset().y();
    const double step = to > y ? 8 : -8;
    while (std::abs(to - y) > 8) {
        y += step;
        table->setContentOffset(QPointF(0, y));
        QCoreApplication::processEvents();
    }
    table->setContentOffset(QPointF(0, to));
    QCoreApplication::processEvents();
}

// Scrolled into the second week, its header is pinned in the trainer's
// colour from edge to edge (the fillers beside the inset list); scrolled
// back, the first week's header takes the colour again and the second
// week's is clear.
TEST_F(LogTabTest, APinnedWeekHeaderWearsTheTrainerColourEdgeToEdge)
{
    for (qint32 index = 0; index < 9; ++index)
        makeLog(index, index * 100);
    m_logs->saveContext();
    openShell();
    const QColor pinned = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
    const double secondWeek = table()->rectForHeaderInSection(1).top();
    ASSERT_GT(secondWeek, KovaLogListViewController::kHeaderHeight + 100);

    scrollStepwise(table(), secondWeek + 30);
    auto *header = qobject_cast<LogListSectionHeaderView *>(table()->headerViewForSection(1));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title(), QStringLiteral("Week 2"));
    EXPECT_EQ(header->headerBackgroundColor(), tab()->colorForHeaderView()) << "pinned, yet clear over the rows";
    const QImage shot = kova::test::screenImage(shell->window());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR)));
    ASSERT_TRUE(shot.save(QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR) + QStringLiteral("/logtab-pinned-header.png")));
    const int scale = int(shot.devicePixelRatio());
    const QPoint middle = header->mapTo(&shell->window(), QPoint(header->width() - 20, header->height() / 2));
    const int width = shell->window().width();
    for (const int x : {4, middle.x(), width - 4}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(colorNear(shot.pixelColor(x * scale, middle.y() * scale), pinned, 6));
    }

    scrollStepwise(table(), KovaLogListViewController::kHeaderHeight + 40);
    auto *first = qobject_cast<LogListSectionHeaderView *>(table()->headerViewForSection(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->headerBackgroundColor(), tab()->colorForHeaderView());
    if (auto *second = qobject_cast<LogListSectionHeaderView *>(table()->headerViewForSection(1))) {
        EXPECT_EQ(second->headerBackgroundColor().alpha(), 0) << "a header below the pinned one is clear";
    }
}

// A run without a measured distance (no GPS) and with the medals: the
// header's total reads "--" like the run's row, and the row's time, medals
// and chevron each keep a clear gap to the next.
TEST_F(LogTabTest, ARunWithoutADistanceReadsTheSameInItsRowAndTheHeader)
{
    auto log = makeLog(0, 0);
    log->setDistance(0);
    log->setWorkoutTime(6005); // the widest time: 100'05"
    m_logs->saveWorkoutLog(log);
    m_logs->saveContext();
    openShell();
    const auto path = rowOf(log);
    ASSERT_TRUE(path);
    // The first week's row shows under the header as the tab opens.
    auto *row = qobject_cast<LogListDayInstanceTableViewCell *>(table()->cellForRowAtIndexPath(*path));
    ASSERT_NE(row, nullptr);
    const QString dir = QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(kova::test::saveScreenshot(shell->window(), dir + QStringLiteral("/logtab-no-distance.png")).width() > 0);

    EXPECT_EQ(row->distanceLabel()->text(), QStringLiteral("-- mi"));
    KovaLogListHeadOverView *overview = tab()->headView()->overView();
    EXPECT_EQ(overview->totalDistanceLabel()->text() + QLatin1Char(' ') + overview->totalDistanceUnitLabel()->text(),
              QStringLiteral("-- mi"));

    ASSERT_TRUE(row->bestTopImgView()->isVisible());
    ASSERT_TRUE(row->bestBottomImgView()->isVisible());
    const QRect medal = row->bestTopImgView()->geometry();
    const QRect trophy = row->bestBottomImgView()->geometry();
    const QRect chevron = row->discoverImgView()->geometry();
    // Where the time's text ends in its label, as the label aligns it.
    const QLabel *time = row->timeLabel();
    const int textWidth = time->fontMetrics().horizontalAdvance(time->text());
    const int textRight = (time->alignment() & Qt::AlignRight) ? time->geometry().right()
                                                                : time->x() + textWidth;
    EXPECT_LE(textWidth, time->width()) << "the time is drawn whole";
    EXPECT_GE(medal.left() - textRight, 8) << "time to medal";
    EXPECT_GE(trophy.left() - medal.right() - 1, 4) << "medal to trophy";
    EXPECT_GE(chevron.left() - trophy.right() - 1, 8) << "trophy to chevron";
    EXPECT_LE(chevron.right(), row->width() - 8) << "chevron inside the card";
}

} // namespace
} // namespace kova::test
