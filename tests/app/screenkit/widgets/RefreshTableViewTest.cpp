/*
 * Drives a RefreshTableView through pulls, scrolling and direct calls, with a fake delegate that
 * counts the requests it gets. Loading more hangs on rows being displayed: the table asks its
 * delegate to display a row, the delegate passes that back to the table, and the last row brings
 * either the spinner footer and a request or the end-of-list text. The delegate's optional answers
 * decide which of these appears. Pull-to-refresh goes its own way through the refresh control, and
 * the manual clock carries its scroll back to the top.
 */
#include "app/screenkit/widgets/LoadingMoreView.h"
#include "app/screenkit/widgets/RefreshTableView.h"
#include "app/screenkit/widgets/RefreshTableViewDelegate.h"

#include "tests/platform/tables/TableTestSupport.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/views/ActivityIndicatorView.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ViewLayer.h"

#include <gtest/gtest.h>

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::test::drag;
using platform::ui::test::FakeTableSource;

namespace {

// A list screen as the paged screens are: it forwards willDisplayCell to the
// table and answers the two questions only when a test gives it answers.
class FakeListScreen : public RefreshTableViewDelegate
{
public:
    void willDisplayCell(TableView *tableView, TableViewCell *cell, const IndexPath &indexPath) override
    {
        // The cast holds because this screen is only ever the delegate of a RefreshTableView.
        // Without the forwarding the table would not learn that its last row came into sight.
        static_cast<RefreshTableView *>(tableView)->willDisplayCell(tableView, cell, indexPath);
    }
    void tableViewDidBeginToRefresh(RefreshTableView *) override { ++refreshCalls; }
    void tableViewDidBeginToLoadMore(RefreshTableView *) override { ++loadMoreCalls; }
    std::optional<bool> shouldDisplayLoadMore(RefreshTableView *) override { return hasMorePages; }
    std::optional<double> heightForLoadMore(RefreshTableView *) override { return loadMoreHeight; }

    // Unset means the delegate gives no answer, which the table treats differently from false:
    // false allows the end-of-list text, unset allows nothing.
    std::optional<bool> hasMorePages;
    std::optional<double> loadMoreHeight;
    int refreshCalls = 0;
    int loadMoreCalls = 0;
};

// A 320 x 200 refreshing table; rows are 44 points high, so four show.
class RefreshTableViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.setGeometry(0, 0, 320, 200);
        table.setDelegate(&screen);
        table.show();
    }
    void TearDown() override
    {
        // Cleared while source and screen are still alive, so the table's destruction cannot call
        // either of them.
        table.setDataSource(nullptr);
        table.setDelegate(nullptr);
    }

    // Shows a list of `rows` rows from its top (every row in sight is
    // displayed again).
    void showRows(int rows)
    {
        source.rows = {rows};
        table.setContentOffset(QPointF(0, 0));
        table.setDataSource(&source);
    }
    // The limit is read afresh on each call, as a footer makes the content longer. Ten rows
    // without one are 440 high, so the offset becomes 440 - 200 = 240.
    void scrollToBottom() { table.setContentOffset(table.maximumContentOffset()); }
    void pull() { drag(&table, QPoint(100, 10), QPoint(100, 230)); }

    platform::ScopedManualClock clock;
    FakeListScreen screen;
    FakeTableSource source{{0}};
    RefreshTableView table;
};

} // namespace

TEST_F(RefreshTableViewTest, PullingToRefreshAsksForTheFirstPageWithoutMarkingARefresh)
{
    showRows(10);
    ASSERT_NE(table.topRefreshControl(), nullptr);
    EXPECT_EQ(table.topRefreshControl()->tintColor(), QColor(30, 76, 119));
    EXPECT_TRUE(table.refreshEnabled());

    pull();
    // The pull reaches the delegate but leaves isRefreshing() false; in these tests only
    // beginRefreshing() sets it. endRefreshing() is still called after a pull, and the list is
    // back at its top a second later.
    EXPECT_EQ(screen.refreshCalls, 1);
    EXPECT_FALSE(table.isRefreshing());
    table.endRefreshing();
    clock.clock.advance(1);
    EXPECT_EQ(table.contentOffset().y(), 0);
}

TEST_F(RefreshTableViewTest, DisabledTableReportsNeitherRefreshNorLoadMore)
{
    screen.hasMorePages = true;
    table.setupLoadMore();
    // Switched off before the rows are shown: three rows are 132 points high and fit in 200, so
    // the last one is displayed at once and would otherwise ask for more.
    table.setRefreshEnabled(false);
    EXPECT_EQ(table.refreshControl(), nullptr);
    showRows(3);
    pull();
    clock.clock.advance(1);
    EXPECT_EQ(screen.refreshCalls, 0);
    EXPECT_EQ(screen.loadMoreCalls, 0);
    EXPECT_EQ(table.tableFooterView(), nullptr);
    EXPECT_FALSE(table.isLoadingMore());

    // The same control comes back with refresh.
    table.setRefreshEnabled(true);
    EXPECT_EQ(table.refreshControl(), table.topRefreshControl());
    pull();
    EXPECT_EQ(screen.refreshCalls, 1);
}

TEST_F(RefreshTableViewTest, BeginRefreshingShowsTheTurningControlOnlyWhileEnabled)
{
    showRows(10);
    table.setRefreshEnabled(false);
    table.beginRefreshing();
    EXPECT_FALSE(table.isRefreshing());
    EXPECT_FALSE(table.topRefreshControl()->isRefreshing());
    EXPECT_EQ(table.contentOffset().y(), 0);

    table.setRefreshEnabled(true);
    // Hidden on purpose, so that the check below proves beginRefreshing() shows the control again.
    table.topRefreshControl()->hide();
    table.beginRefreshing();
    EXPECT_TRUE(table.isRefreshing());
    EXPECT_TRUE(table.topRefreshControl()->isRefreshing());
    EXPECT_FALSE(table.topRefreshControl()->isHidden());
    // The list is moved down by the height of the control, which then sits at the top edge of the
    // table.
    EXPECT_EQ(table.contentOffset().y(), -table.topRefreshControl()->height());
    EXPECT_EQ(table.topRefreshControl()->geometry().top(), 0);
    // Starting a refresh from code does not call the delegate; only the pull does.
    EXPECT_EQ(screen.refreshCalls, 0);

    table.endRefreshing();
    EXPECT_FALSE(table.isRefreshing());
    EXPECT_FALSE(table.topRefreshControl()->isRefreshing());
    clock.clock.advance(1);
    EXPECT_EQ(table.contentOffset().y(), 0);
}

TEST_F(RefreshTableViewTest, LastRowShownBringsTheSpinnerFooterAndAsksForTheNextPageEachTime)
{
    screen.hasMorePages = true;
    table.setupLoadMore();
    showRows(10);
    // Rows 0 to 4 at most are in sight at the top, so the last of the ten has not been displayed
    // yet.
    EXPECT_EQ(table.tableFooterView(), nullptr);
    EXPECT_EQ(screen.loadMoreCalls, 0);

    scrollToBottom();
    EXPECT_EQ(table.tableFooterView(), table.loadingView());
    EXPECT_TRUE(table.isLoadingMore());
    EXPECT_EQ(screen.loadMoreCalls, 1);
    // The footer is in the content, under the last row.
    EXPECT_EQ(table.loadingView()->geometry().top(), 440);
    EXPECT_TRUE(table.loadingView()->isVisible());

    // The last row shown again before the page arrives asks again.
    table.setContentOffset(QPointF(0, 0));
    EXPECT_EQ(table.tableFooterView(), table.loadingView()); // earlier rows keep it while loading
    scrollToBottom();
    EXPECT_EQ(screen.loadMoreCalls, 2);

    table.endLoadMore();
    EXPECT_EQ(table.tableFooterView(), nullptr);
    EXPECT_FALSE(table.isLoadingMore());
}

TEST_F(RefreshTableViewTest, EarlierRowTakesAwayAFooterLeftWhenNoLoadIsRunning)
{
    screen.hasMorePages = true;
    table.setupLoadMore();
    showRows(10);
    scrollToBottom();
    table.endLoadMore();
    // Puts the footer back by hand after the load has ended, a footer without a load. Scrolling to
    // the top then displays earlier rows, and their display removes it.
    table.setTableFooterView(table.loadingView());
    table.setContentOffset(QPointF(0, 0));
    EXPECT_EQ(table.tableFooterView(), nullptr);
}

TEST_F(RefreshTableViewTest, DelegateThatDoesNotAnswerGetsNoFooterOrLoadMore)
{
    table.setupLoadMore();
    // The text alone is not enough: with hasMorePages unset, even the last row in sight brings
    // neither the text nor a request.
    table.setFooterString(QStringLiteral("No more runs"));
    showRows(3);
    EXPECT_EQ(table.tableFooterView(), nullptr);
    EXPECT_EQ(screen.loadMoreCalls, 0);
    EXPECT_FALSE(table.isLoadingMore());
}

TEST_F(RefreshTableViewTest, NoMorePagesShowsTheEndOfListTextOrNothing)
{
    screen.hasMorePages = false;
    table.setupLoadMore();
    showRows(3);
    EXPECT_EQ(table.tableFooterView(), nullptr);
    EXPECT_EQ(table.footerStringView(), nullptr);

    table.setFooterString(QStringLiteral("<b>That's all</b> & more"));
    // The footer is chosen when the last row is displayed, so the rows have to be shown again
    // after the text is set.
    showRows(3);
    QWidget *footer = table.tableFooterView();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer, table.footerStringView());
    // Three rows of 44 end at 132. The label below keeps 12 points free on each side: 320 - 24 =
    // 296.
    EXPECT_EQ(footer->geometry(), QRect(0, 132, 320, 48));
    QLabel *label = table.footerLabel();
    EXPECT_EQ(label->text(), QStringLiteral("<b>That's all</b> & more"));
    // Plain text makes the tags and the ampersand appear as typed.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->geometry(), QRect(12, 0, 296, 48));
    EXPECT_EQ(label->font(), platform::ui::BundledFont::systemFont(14));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 255, 191));
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(screen.loadMoreCalls, 0);

    // New text reaches the existing label at once. Clearing it takes the footer away when the rows
    // are next displayed.
    table.setFooterString(QStringLiteral("No more races"));
    EXPECT_EQ(label->text(), QStringLiteral("No more races"));
    table.setFooterString(QString());
    showRows(3);
    EXPECT_EQ(table.tableFooterView(), nullptr);
}

TEST_F(RefreshTableViewTest, LoadMoreFooterIsLoadedOnceAtTheDelegatesHeightOrItsOwn)
{
    struct Case
    {
        const char *name;
        std::optional<double> answer;
        int height;
    };
    for (const Case &c : {Case{"not answered", std::nullopt, 44}, Case{"answered", 60.0, 60}}) {
        SCOPED_TRACE(c.name);
        // A new table for each case, because the footer's height is settled by the first
        // setupLoadMore(). The delegate is set before that call, since it is asked for the height
        // there.
        RefreshTableView list;
        screen.loadMoreHeight = c.answer;
        list.setDelegate(&screen);
        list.setupLoadMore();
        LoadingMoreView *footer = list.loadingView();
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->height(), c.height);
        // A different answer for the second setup, which must keep the same footer at its first
        // height.
        screen.loadMoreHeight = 90.0;
        list.setupLoadMore();
        EXPECT_EQ(list.loadingView(), footer);
        EXPECT_EQ(footer->height(), c.height);
        EXPECT_EQ(list.findChildren<LoadingMoreView *>().size(), 1);
        list.setDelegate(nullptr);
    }
}

TEST_F(RefreshTableViewTest, LoadingMoreViewSpinsAtSevenTenthsOfItsSizeInTheMiddle)
{
    table.setupLoadMore();
    LoadingMoreView *footer = table.loadingView();
    platform::ui::ActivityIndicatorView *spinner = footer->activityIndicator();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(platform::ui::ViewLayer::transform(spinner), QTransform::fromScale(0.7, 0.7));
    footer->resize(300, 50);
    // Qt holds back the resize event of a hidden widget until it is shown, so the spinner's place
    // is checked after this.
    footer->show();
    EXPECT_EQ(spinner->geometry().center(), QRect(0, 0, 300, 50).center());
}
