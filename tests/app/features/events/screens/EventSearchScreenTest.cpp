#include "app/services/events/KovaSearchHistory.h"
#include "app/features/events/screens/KovaHistoryTableViewCell.h"
#include "app/features/events/screens/KovaSearchViewController.h"
#include "tests/app/features/events/screens/EventsTabTestSupport.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/KeysAtWindow.h"

#include "platform/ui/NavigationBar.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {

// The search screen pushed from the Events tab's search button, driven
// through the window.
class EventSearchScreenTest : public EventsTabTest
{
protected:
    QPointer<KovaSearchViewController> search;

    void SetUp() override
    {
        EventsTabTest::SetUp();
        KovaSearchViewController::installAsSearchScreen();
    }

    void TearDown() override
    {
        search.clear();
        SearchViewController::setSearchScreenOpener(nullptr);
        KovaSearchHistory::deleteAllHistory();
        EventsTabTest::TearDown();
    }

    void openSearch()
    {
        openTab();
        ASSERT_TRUE(waitForRows(1));
        tab->didClickLeftBarButtonItem();
        settle();
        search = qobject_cast<KovaSearchViewController *>(navigation->topViewController());
        ASSERT_NE(search, nullptr);
        apiService.clearRequests();
    }

    RefreshTableView &searchTable() { return *search->tableView(); }

    QPoint rowPoint(int row, int x = 160)
    {
        const QRectF rect = searchTable().rectForRowAtIndexPath({0, row});
        return searchTable().mapTo(&window, QPoint(x, int(rect.center().y() - searchTable().contentOffset().y())));
    }

    void tapAt(const QPoint &point)
    {
        QWidget *target = window.childAt(point);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, point));
        settle();
    }

    void tapSearchField()
    {
        QTest::mouseClick(search->searchBar(), Qt::LeftButton);
        settle();
    }

    void typeAndSearch(const QString &text)
    {
        search->searchBar()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(search->searchBar(), Qt::Key_Backspace);
        else
            QTest::keyClicks(search->searchBar(), text);
        QTest::keyClick(search->searchBar(), Qt::Key_Return);
        settle();
    }

    QStringList rowTexts() const
    {
        QStringList texts;
        for (const auto &row : search->dataArray()) {
            if (const auto *text = std::get_if<QString>(&row))
                texts << *text;
        }
        return texts;
    }

    QStringList resultIds() const
    {
        QStringList ids;
        for (const auto &row : search->dataArray()) {
            if (const auto *event = std::get_if<MovaraEventPtr>(&row))
                ids << (*event)->assetId;
        }
        return ids;
    }

    bool waitForResults()
    {
        const bool done = settleUntil(
            [&] { return search->dataType() == KovaSearchViewController::Results && !searchTable().isRefreshing(); });
        if (!done) {
            ADD_FAILURE() << "type " << search->dataType() << " refreshing " << searchTable().isRefreshing() << " feeds "
                          << feedCount() << " alerts " << platform::ui::AlertView::visibleAlerts().size();
        }
        return done;
    }

    static void seedHistory(int count)
    {
        for (int entry = count; entry >= 1; --entry)
            KovaSearchHistory::addHistory(QStringLiteral("Trail %1").arg(entry));
    }
};

TEST_F(EventSearchScreenTest, ShowsRecentSearchesThenPopularTermsOnEditingThenResults)
{
    seedHistory(2);
    openSearch();
    EXPECT_EQ(search->searchBar()->placeholderText(), QStringLiteral("Events, Location"));
    EXPECT_EQ(search->dataType(), KovaSearchViewController::RecentSearches);
    EXPECT_EQ(rowTexts(), (QStringList{QStringLiteral("Trail 1"), QStringLiteral("Trail 2")}));
    EXPECT_EQ(searchTable().tableHeaderView(), search->previousView());
    EXPECT_EQ(searchTable().tableHeaderView()->height(), 44);
    EXPECT_EQ(searchTable().tableFooterView(), nullptr); // clear-all only from five entries
    const QImage recent = saveEventsShot(QStringLiteral("search-recent.png"));
    // The "Previous" band's background under the bar.
    const QPoint band = searchTable().mapTo(&window, QPoint(300, 5));
    EXPECT_EQ(recent.pixelColor(band).rgb(), QColor::fromRgbF(0.9451f, 0.9451f, 1.0f).rgb());

    // Editing shows the popular terms under their empty band.
    tapSearchField();
    EXPECT_EQ(search->dataType(), KovaSearchViewController::PopularTerms);
    EXPECT_EQ(rowTexts(), KovaSearchViewController::popularTerms());
    EXPECT_EQ(searchTable().tableHeaderView(), search->popularPreviousView());
    EXPECT_EQ(searchTable().tableHeaderView()->height(), 41);
    const QImage popular = saveEventsShot(QStringLiteral("search-popular.png"));
    EXPECT_EQ(popular.pixelColor(band).rgb(), QColor::fromRgbF(0.9569f, 0.9569f, 1.0f).rgb());

    // Choosing a term fills the field, keeps it first and shows its races.
    tapAt(rowPoint(0));
    ASSERT_TRUE(waitForResults());
    EXPECT_EQ(search->searchBar()->text(), QStringLiteral("5K"));
    EXPECT_EQ(KovaSearchHistory::historyArray().value(0), QStringLiteral("5K"));
    ASSERT_FALSE(feedCount() == 0);
    EXPECT_EQ(eventRequests(QStringLiteral("/feed")).last().queryValue(QStringLiteral("query")), QStringLiteral("5K"));
    // The screen's own place: everywhere in the USA, whatever the tab had.
    EXPECT_EQ(eventRequests(QStringLiteral("/feed")).last().queryValue(QStringLiteral("radius")), QStringLiteral("3000"));
    EXPECT_FALSE(resultIds().isEmpty());
    EXPECT_EQ(searchTable().rectForRowAtIndexPath({0, 0}).height(), 98);
    saveEventsShot(QStringLiteral("search-results.png"));

    // Once edited, the popular terms stay for the rest of the visit.
    tapSearchField();
    EXPECT_EQ(search->dataType(), KovaSearchViewController::PopularTerms);
    EXPECT_TRUE(KovaSearchHistory::hasHistory());
}

// Without a mouse: Tab leaves the search field for the suggestions, Down
// walks to one and Return searches it.
TEST_F(EventSearchScreenTest, TheKeysChooseASuggestion)
{
    seedHistory(2);
    openSearch();
    ASSERT_TRUE(tabTo(&searchTable()));
    for (int i = 0; i < 6; ++i) {
        platform::ui::TableViewCell *cell = searchTable().cellForRowAtIndexPath({0, 1});
        if (cell && cell->isHighlighted())
            break;
        pressKey(&window, Qt::Key_Down);
    }
    platform::ui::TableViewCell *second = searchTable().cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(second && second->isHighlighted()) << "Down never reached the second suggestion";
    saveEventsShot(QStringLiteral("keys-search-suggestion.png"));
    const int feedsBefore = feedCount();
    pressKey(&window, Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return feedCount() > feedsBefore; })) << "nothing was searched";
    EXPECT_EQ(search->searchBar()->text(), QStringLiteral("Trail 2"));
    EXPECT_EQ(eventRequests(QStringLiteral("/feed")).last().queryValue(QStringLiteral("query")), QStringLiteral("Trail 2"));
}

// Tab passing through the field on its way to the list keeps the recent
// searches; typing into it brings the popular terms as a tap does.
TEST_F(EventSearchScreenTest, TabThroughTheFieldKeepsTheRecentSearchesUntilTyping)
{
    seedHistory(2);
    openSearch();
    ASSERT_TRUE(tabTo(search->searchBar()));
    EXPECT_EQ(search->dataType(), KovaSearchViewController::RecentSearches);
    pressKey(&window, Qt::Key_Tab);
    EXPECT_EQ(search->dataType(), KovaSearchViewController::RecentSearches);

    ASSERT_TRUE(tabTo(search->searchBar()));
    QTest::keyClicks(search->searchBar(), QStringLiteral("M"));
    settle();
    EXPECT_EQ(search->dataType(), KovaSearchViewController::PopularTerms);
    EXPECT_EQ(search->searchBar()->text(), QStringLiteral("M"));
}

// The search field takes the bar's room between Cancel and the filter
// button, up to its own 256 points, so its placeholder shows whole.
TEST_F(EventSearchScreenTest, TheSearchFieldFillsTheBarBetweenItsButtons)
{
    openSearch();
    saveEventsShot(QStringLiteral("search-field.png"));
    const QWidget *field = search->searchBar();
    const platform::ui::NavigationBar *bar = navigation->navigationBar();
    const QRect fieldRect(field->mapTo(&window, QPoint()), field->size());
    const QRect cancel(bar->leftButton()->mapTo(&window, QPoint()), bar->leftButton()->size());
    const QRect filter(bar->rightButton()->mapTo(&window, QPoint()), bar->rightButton()->size());
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(bar->leftButton()->text(), QStringLiteral("Cancel"));
    EXPECT_GT(fieldRect.left(), cancel.right());
    EXPECT_LT(fieldRect.right(), filter.left());
    EXPECT_LE(fieldRect.width(), 256);
    EXPECT_GE(fieldRect.width(), filter.left() - cancel.right() - 16) << "the room between the buttons is used";
    EXPECT_EQ(fieldRect.height(), 32);
    // The placeholder within the field's 8-point padding and the edit's own margins.
    const int placeholder = QFontMetrics(field->font()).horizontalAdvance(QStringLiteral("Events, Location"));
    EXPECT_LE(placeholder + 2 * 8 + 4, fieldRect.width());
}

TEST_F(EventSearchScreenTest, DeletingRecentSearchesDropsClearAllAtFourAndTheLastShowsPopularTerms)
{
    seedHistory(5);
    openSearch();
    ASSERT_EQ(rowTexts().size(), 5);
    EXPECT_EQ(searchTable().tableFooterView(), search->clearHistoryButton());
    EXPECT_EQ(search->clearHistoryButton()->text(), QStringLiteral("Clear All History"));

    // The delete button of "Trail 2" removes only that row, with a fade.
    tapAt(rowPoint(1, 300));
    EXPECT_EQ(rowTexts(), (QStringList{QStringLiteral("Trail 1"), QStringLiteral("Trail 3"), QStringLiteral("Trail 4"),
                                       QStringLiteral("Trail 5")}));
    EXPECT_EQ(KovaSearchHistory::historyArray(), rowTexts());
    EXPECT_EQ(searchTable().tableFooterView(), nullptr);
    EXPECT_EQ(searchTable().numberOfRowsInSection(0), 4);

    for (int left = 4; left > 1; --left)
        tapAt(rowPoint(0, 300));
    ASSERT_EQ(rowTexts(), QStringList{QStringLiteral("Trail 5")});
    EXPECT_EQ(search->dataType(), KovaSearchViewController::RecentSearches);

    // The last one gone, the popular terms take its place.
    tapAt(rowPoint(0, 300));
    EXPECT_FALSE(KovaSearchHistory::hasHistory());
    EXPECT_EQ(search->dataType(), KovaSearchViewController::PopularTerms);
    EXPECT_EQ(rowTexts(), KovaSearchViewController::popularTerms());
}

TEST_F(EventSearchScreenTest, ClearAllAtFiveEmptiesTheHistory)
{
    seedHistory(5);
    openSearch();
    QWidget *footer = searchTable().tableFooterView();
    ASSERT_EQ(footer, search->clearHistoryButton());
    ASSERT_TRUE(footer->isVisible());
    QTest::mouseClick(search->clearHistoryButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(KovaSearchHistory::hasHistory());
    EXPECT_EQ(search->dataType(), KovaSearchViewController::PopularTerms);
    EXPECT_FALSE(search->clearHistoryButton()->isVisible());
}

TEST_F(EventSearchScreenTest, ABlankSearchRunsButIsNotKept)
{
    openSearch();
    tapSearchField();
    typeAndSearch(QString());
    ASSERT_TRUE(waitForResults());
    EXPECT_EQ(feedCount(), 1);
    EXPECT_FALSE(KovaSearchHistory::hasHistory());

    tapSearchField();
    typeAndSearch(QStringLiteral("  "));
    ASSERT_TRUE(settleUntil([&] { return feedCount() == 2 && !searchTable().isRefreshing(); }));
    EXPECT_FALSE(KovaSearchHistory::hasHistory());
}

TEST_F(EventSearchScreenTest, AnswersOfASearchEditedAwayAreDropped)
{
    openSearch();
    tapSearchField();
    events->scriptFault(QStringLiteral("/feed"), EventEndpoints::Fault::Hold);
    typeAndSearch(QStringLiteral("Maple"));
    ASSERT_TRUE(settleUntil([&] { return feedCount() == 1; }));

    // The user edits while the first page is on its way.
    tapSearchField();
    const qsizetype finished = replies->size();
    ASSERT_TRUE(releaseUntilReplies(finished, 1));
    settle();
    EXPECT_EQ(search->dataType(), KovaSearchViewController::PopularTerms);
    EXPECT_EQ(rowTexts(), KovaSearchViewController::popularTerms());

    // Edited and searched again: only the new search's rows show.
    events->scriptFault(QStringLiteral("/feed"), EventEndpoints::Fault::Hold);
    typeAndSearch(QStringLiteral("Maple"));
    ASSERT_TRUE(settleUntil([&] { return feedCount() == 2; }));
    tapSearchField();
    typeAndSearch(QString());
    ASSERT_TRUE(waitForResults());
    const QStringList everything = resultIds();
    ASSERT_FALSE(everything.isEmpty());
    const qsizetype before = replies->size();
    ASSERT_TRUE(releaseUntilReplies(before, 1));
    settle();
    EXPECT_EQ(resultIds(), everything);
    EXPECT_EQ(search->dataType(), KovaSearchViewController::Results);
}

} // namespace kova::test

namespace kova::test {

// By the keyboard: Return on the bar's Search button opens the search with
// its field taking the keys (typing is not lost on the list), and Escape
// leaves it with the focus back on the Search button.
TEST_F(EventSearchScreenTest, TheKeysOpenTheSearchAtItsFieldAndEscapeComesBackToTheButton)
{
    openTab();
    ASSERT_TRUE(waitForRows(1));
    QPushButton *opener = navigation->navigationBar()->leftButton();
    ASSERT_TRUE(tabTo(opener));
    pressKey(&window, Qt::Key_Return);
    settle();
    search = qobject_cast<KovaSearchViewController *>(navigation->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), search->searchBar())
        << "the search opened with the focus on " << qPrintable(describeWidget(QApplication::focusWidget()));

    pressKey(&window, Qt::Key_Escape);
    settle();
    ASSERT_EQ(navigation->topViewController(), tab.get());
    EXPECT_EQ(QApplication::focusWidget(), opener)
        << "Escape left the focus on " << qPrintable(describeWidget(QApplication::focusWidget()));
}

} // namespace kova::test
