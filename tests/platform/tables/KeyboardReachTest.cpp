// Lists, tables and carousels by the keyboard alone, keys given to the
// window as a person's keys arrive: a table takes the focus, the arrows move
// its keyboard row (kept in sight) and Return selects it; Tab goes into the
// row's controls; a focused control scrolls into view; a carousel's other
// pages take no focus and the arrows turn its pages.

#include "TableTestSupport.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/tables/CollectionView.h"
#include "platform/tables/CollectionViewFlowLayout.h"
#include "platform/tables/PagingScrollView.h"
#include "platform/views/Switch.h"
#include "tests/support/KeysAtWindow.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

using namespace platform::ui;
using kova::test::pressKey;
using kova::test::tabTo;
using platform::ui::test::FakeTableSource;
using platform::ui::test::RecordingTableDelegate;

namespace {

// Thirty rows; two are blank spacers that show no selection, one holds a
// switch.
class KeyedRows : public FakeTableSource
{
public:
    KeyedRows() : FakeTableSource({30}) {}

    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = FakeTableSource::cellForRowAtIndexPath(table, path);
        cell->setSelectionStyle(spacers.count(path.row) ? TableViewCell::SelectionStyle::None
                                                        : TableViewCell::SelectionStyle::Default);
        if (spacers.count(path.row))
            cell->textLabel()->clear(); // a blank spacer
        if (path.row == switchRow) {
            auto *toggle = new Switch;
            toggle->setObjectName(QStringLiteral("rowSwitch"));
            cell->setAccessoryView(toggle);
            rowSwitch = toggle;
        } else {
            cell->setAccessoryView(nullptr);
        }
        return cell;
    }

    std::set<int> spacers{2, 3};
    int switchRow = 24;
    QPointer<Switch> rowSwitch;
};

// A window with a button before a table of 44-point rows in a 220-point
// frame (five rows in sight).
class TableKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(320, 260);
        before = new QPushButton(QStringLiteral("Before"), &window);
        before->setGeometry(0, 0, 320, 40);
        before->setFocusPolicy(Qt::TabFocus);
        table = new TableView(TableViewStyle::Plain, &window);
        table->setGeometry(0, 40, 320, 220);
        table->setDelegate(&delegate);
        table->setDataSource(&rows);
        window.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }

    void press(Qt::Key key) { pressKey(&window, key); }
    // A footer of `height` with a Sign Out button `top` points down it.
    QPushButton *footerWithSignOut(int height, int top)
    {
        auto *footer = new QWidget;
        footer->resize(320, height);
        auto *signOut = new QPushButton(QStringLiteral("Sign Out"), footer);
        signOut->setFocusPolicy(Qt::TabFocus);
        signOut->setGeometry(15, top, 290, 44);
        table->setTableFooterView(footer);
        return signOut;
    }
    // That footer, and the switch in row 1: the footer is made before the
    // rows' cells, so Qt's own chain meets it first.
    QPushButton *footerWithSignOutUnderASwitchRow()
    {
        QPushButton *signOut = footerWithSignOut(60, 8);
        rows.switchRow = 1;
        table->reloadData();
        QCoreApplication::processEvents();
        return signOut;
    }
    QStringList selections() const { return delegate.events.filter(QStringLiteral("didSelect")); }
    bool rowInSight(int row) const
    {
        return table->visibleContentRect().contains(table->rectForRowAtIndexPath({0, row}));
    }

    platform::ScopedManualClock clock;
    QWidget window;
    QPushButton *before = nullptr;
    TableView *table = nullptr;
    RecordingTableDelegate delegate;
    KeyedRows rows;
};

struct RowKeysCase
{
    const char *name;
    QList<Qt::Key> keys; // after Tab has reached the table
    int selected;
};

class RowKeysTest : public TableKeysTest, public ::testing::WithParamInterface<RowKeysCase>
{
};

TEST_P(RowKeysTest, TheArrowsMoveTheRowInSightAndReturnSelectsIt)
{
    ASSERT_TRUE(tabTo(table));
    for (Qt::Key key : GetParam().keys)
        press(key);
    EXPECT_TRUE(rowInSight(GetParam().selected));
    ASSERT_NE(table->cellForRowAtIndexPath({0, GetParam().selected}), nullptr);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, GetParam().selected})->isHighlighted());
    press(Qt::Key_Return);
    EXPECT_EQ(selections(), QStringList{QStringLiteral("didSelect 0.%1").arg(GetParam().selected)});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowKeysTest,
    ::testing::Values(RowKeysCase{"FirstRowInSight", {}, 0},
                      RowKeysCase{"DownPassesRowsWithoutSelection", {Qt::Key_Down, Qt::Key_Down}, 4},
                      RowKeysCase{"UpStopsAtTheTop", {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}, 0},
                      RowKeysCase{"EndReachesTheLastRowOutOfSight", {Qt::Key_End}, 29},
                      RowKeysCase{"DownScrollsRowsIntoSight",
                                  {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                                   Qt::Key_Down, Qt::Key_Down},
                                  9},
                      RowKeysCase{"PageDownMovesAViewful", {Qt::Key_PageDown}, 5},
                      RowKeysCase{"HomeAfterEnd", {Qt::Key_End, Qt::Key_Home}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Across sections: Down from a section's last row goes on to the next
// section's first, Up from a section's first row to the last row of the
// section above.
TEST(TableSectionKeys, TheArrowsCrossFromOneSectionToTheNext)
{
    platform::ScopedManualClock clock;
    QWidget window;
    window.resize(320, 400);
    FakeTableSource source({3, 4});
    source.headerTitles = {{0, QStringLiteral("First")}, {1, QStringLiteral("Second")}};
    RecordingTableDelegate delegate;
    auto *table = new TableView(TableViewStyle::Plain, &window);
    table->setGeometry(window.rect());
    table->setDelegate(&delegate);
    table->setDataSource(&source);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(tabTo(table));
    for (int i = 0; i < 3; ++i)
        pressKey(&window, Qt::Key_Down);
    EXPECT_EQ(table->keyboardRow(), (IndexPath{1, 0}));
    pressKey(&window, Qt::Key_Up);
    EXPECT_EQ(table->keyboardRow(), (IndexPath{0, 2}));
    pressKey(&window, Qt::Key_Return);
    EXPECT_EQ(delegate.events.filter(QStringLiteral("didSelect")), QStringList{QStringLiteral("didSelect 0.2")});
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}

TEST_F(TableKeysTest, SpaceSelectsAsReturnDoes)
{
    ASSERT_TRUE(tabTo(table));
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_EQ(selections(), QStringList{QStringLiteral("didSelect 0.1")});
}

// What a screen reader learns as the arrows move the row: the row the
// keyboard is on is a list item read by its text and focused; the row it
// left is no longer. (Qt tells a reader's bridge of the move as a focus
// event; the offscreen platform has no bridge to hear it, so the test asks
// the rows as a reader does.)
TEST_F(TableKeysTest, TheArrowsTellScreenReadersTheCurrentRow)
{
    ASSERT_TRUE(tabTo(table));
    press(Qt::Key_Down);
    press(Qt::Key_Down); // past the spacers
    const auto reader = [this](int row) {
        TableViewCell *cell = table->cellForRowAtIndexPath({0, row});
        return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
    };
    QAccessibleInterface *current = reader(4);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->role(), QAccessible::ListItem);
    EXPECT_EQ(current->text(QAccessible::Name), QStringLiteral("0.4"));
    EXPECT_TRUE(current->state().focused) << "the current row is not read as focused";
    ASSERT_NE(reader(1), nullptr);
    EXPECT_FALSE(reader(1)->state().focused) << "the row left behind is still read as focused";
    press(Qt::Key_Tab); // on past the list
    EXPECT_FALSE(current->state().focused) << "a list without the focus has no focused row";
}

// Rows that show no selection (a section's title row, a card drawn by its
// row's own views) still show which one the keyboard is on: its ring is
// drawn over what the row's views paint.
class CardRows : public FakeTableSource
{
public:
    CardRows() : FakeTableSource({3}) {}
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = FakeTableSource::cellForRowAtIndexPath(table, path);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        if (!cell->contentView()->findChild<QWidget *>(QStringLiteral("card"))) {
            auto *card = new QWidget(cell->contentView());
            card->setObjectName(QStringLiteral("card"));
            card->setAutoFillBackground(true);
            card->setPalette(QPalette(Qt::white));
            card->setGeometry(0, 0, 320, 44);
            card->lower();
            card->show();
        }
        return cell;
    }
};

TEST_F(TableKeysTest, TheKeyboardsRowShowsOverItsOwnViews)
{
    CardRows cards;
    table->setDataSource(&cards);
    ASSERT_TRUE(tabTo(table));
    press(Qt::Key_Down);
    TableViewCell *row = table->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->isHighlighted());
    const QImage shot = window.grab().toImage();
    const QPoint edge = row->mapTo(&window, QPoint(0, row->height() / 2));
    const QColor atEdge = shot.pixelColor(edge * shot.devicePixelRatio());
    EXPECT_LT(atEdge.lightness(), 80) << "no ring at the row's edge: " << qPrintable(atEdge.name());
    const QPoint other = table->cellForRowAtIndexPath({0, 2})->mapTo(&window, QPoint(0, 22));
    EXPECT_EQ(shot.pixelColor(other * shot.devicePixelRatio()), QColor(Qt::white)) << "a ring on the next row";
    table->setDataSource(&rows);
}

TEST_F(TableKeysTest, TheRowIsDrawnOnlyWhileTheTableHasTheFocus)
{
    ASSERT_TRUE(tabTo(table));
    TableViewCell *first = table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isHighlighted());
    press(Qt::Key_Tab); // on past the table: no control in the row
    EXPECT_FALSE(table->hasFocus());
    EXPECT_FALSE(first->isHighlighted());
}

TEST_F(TableKeysTest, ASwitchBelowTheFoldIsReachedByItsRowThenTab)
{
    ASSERT_TRUE(tabTo(table));
    for (int i = 0; i < 22; ++i) // rows 0, 1, then 4 to 24
        press(Qt::Key_Down);
    ASSERT_TRUE(rowInSight(rows.switchRow));
    ASSERT_TRUE(rows.rowSwitch);
    press(Qt::Key_Tab);
    ASSERT_TRUE(rows.rowSwitch->hasFocus());
    press(Qt::Key_Space);
    EXPECT_TRUE(rows.rowSwitch->isOn());
    // Shift+Tab goes back to the row, Down moves on from it.
    press(Qt::Key_Backtab);
    EXPECT_TRUE(table->hasFocus());
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(selections(), QStringList{QStringLiteral("didSelect 0.%1").arg(rows.switchRow + 1)});
}

TEST_F(TableKeysTest, ASwitchFlippedByTheKeyboardKeepsTheFocusWhenItsRowIsRebuilt)
{
    // The answer to a flip reloads the table, and the rows get new switches.
    ASSERT_TRUE(tabTo(table));
    for (int i = 0; i < 22; ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Tab);
    ASSERT_TRUE(rows.rowSwitch && rows.rowSwitch->hasFocus());
    press(Qt::Key_Space);
    const QPointer<Switch> flipped = rows.rowSwitch;
    table->reloadData();
    QCoreApplication::processEvents();
    ASSERT_TRUE(rows.rowSwitch);
    ASSERT_NE(rows.rowSwitch, flipped);
    EXPECT_TRUE(rows.rowSwitch->hasFocus()) << "the focus went to "
                                            << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
    const bool before = rows.rowSwitch->isOn();
    press(Qt::Key_Space);
    EXPECT_NE(rows.rowSwitch->isOn(), before) << "the next space flips the new switch";
}

TEST_F(TableKeysTest, TabGoesDownThroughTheRowsAndTheFooterAndComesRound)
{
    // Cells are made after the footer: Qt's own chain would visit the
    // footer first and come back up to the rows.
    QPushButton *signOut = footerWithSignOutUnderASwitchRow();
    table->setObjectName(QStringLiteral("table"));
    before->setObjectName(QStringLiteral("before"));
    signOut->setObjectName(QStringLiteral("signOut"));
    ASSERT_TRUE(tabTo(before));
    QStringList visited;
    for (int i = 0; i < 5; ++i) {
        press(Qt::Key_Tab);
        visited << kova::test::describeWidget(QApplication::focusWidget());
    }
    EXPECT_EQ(visited.join(u", "), QStringLiteral("platform::ui::TableView \"table\", platform::ui::Switch \"rowSwitch\", "
                                                  "QPushButton \"signOut\", QPushButton \"before\", "
                                                  "platform::ui::TableView \"table\""));
    // Shift+Tab from outside comes in at the table's last stop.
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    EXPECT_TRUE(signOut->hasFocus()) << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
    press(Qt::Key_Backtab);
    EXPECT_TRUE(table->hasFocus());
}

TEST_F(TableKeysTest, TabComingRoundStartsAtTheTopSoThatEveryControlInSightIsReached)
{
    rows.switchRow = 1;
    table->reloadData();
    QCoreApplication::processEvents();
    ASSERT_TRUE(tabTo(table));
    press(Qt::Key_Down);
    press(Qt::Key_Down); // row 4, below the switch (2 and 3 are spacers)
    press(Qt::Key_Tab);  // no control in row 4 or below in sight: out
    ASSERT_TRUE(before->hasFocus());
    press(Qt::Key_Tab);
    ASSERT_TRUE(table->hasFocus());
    press(Qt::Key_Tab);
    EXPECT_TRUE(rows.rowSwitch && rows.rowSwitch->hasFocus())
        << "Tab went to " << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
}

TEST_F(TableKeysTest, TheFocusHandedBackWithoutTheTabKeyKeepsTheKeyboardRow)
{
    // A sheet or alert closing gives the focus back as Tab would, with no
    // key pressed: the row the keyboard was on stays.
    ASSERT_TRUE(tabTo(table));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(table->keyboardRow(), (IndexPath{0, 4}));
    before->setFocus(Qt::OtherFocusReason);
    table->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(table->keyboardRow(), (IndexPath{0, 4}));
}

TEST_F(TableKeysTest, TabIntoATableCoveredInItsMiddleStopsAtARowControlInSight)
{
    // The table is passed over for being covered, the row's switch is not:
    // the two hand-ons must not send the focus back and forth for ever.
    rows.switchRow = 1;
    table->reloadData();
    QWidget cover(&window);
    cover.setAttribute(Qt::WA_OpaquePaintEvent);
    cover.setGeometry(40, 120, 160, 80);
    cover.show();
    cover.raise();
    QCoreApplication::processEvents();
    ASSERT_TRUE(tabTo(before));
    press(Qt::Key_Tab);
    EXPECT_TRUE(rows.rowSwitch && rows.rowSwitch->hasFocus())
        << "Tab went to " << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
}

TEST_F(TableKeysTest, ATableOfNothingButSpacersStaysWhereItWasWhenTabReachesIt)
{
    for (int row = 0; row < 30; ++row)
        rows.spacers.insert(row);
    rows.switchRow = -1;
    table->reloadData();
    QCoreApplication::processEvents();
    ASSERT_TRUE(tabTo(table));
    EXPECT_EQ(table->contentOffset().y(), 0) << "looking for a row to stop at scrolled the list away";
}

TEST_F(TableKeysTest, AControlTheFocusOnlyPassedThroughShowsNoRing)
{
    // Shift+Tab from the window's first control comes round to the row's
    // switch, the last one made, and on to the table's last stop.
    QPushButton *signOut = footerWithSignOutUnderASwitchRow();
    ASSERT_TRUE(tabTo(before));
    press(Qt::Key_Backtab);
    EXPECT_TRUE(signOut->hasFocus()) << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
    for (Switch *toggle : window.findChildren<Switch *>())
        EXPECT_FALSE(toggle->property("keyboardFocus").toBool()) << "a ring on a switch without the focus";
}

TEST_F(TableKeysTest, DeleteOffersTheDeleteButtonThatReturnPresses)
{
    rows.editable[{0, 1}] = true;
    ASSERT_TRUE(tabTo(table));
    press(Qt::Key_Delete); // row 0 cannot be edited
    EXPECT_EQ(table->deleteConfirmationButton(), nullptr);
    press(Qt::Key_Down);
    press(Qt::Key_Delete);
    ASSERT_NE(table->deleteConfirmationButton(), nullptr);
    EXPECT_TRUE(table->deleteConfirmationButton()->hasFocus());
    press(Qt::Key_Return);
    ASSERT_EQ(rows.committed.size(), 1u);
    EXPECT_EQ(rows.committed.front().second, (IndexPath{0, 1}));
    // The keyboard stays on the list, at the row that took the deleted one's place.
    EXPECT_TRUE(table->hasFocus()) << "the focus went to "
                                   << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
    EXPECT_EQ(table->keyboardRow(), (IndexPath{0, 1}));
}

TEST_F(TableKeysTest, EscapeOnTheDeleteButtonPutsTheKeyboardBackOnItsRow)
{
    rows.editable[{0, 1}] = true;
    ASSERT_TRUE(tabTo(table));
    press(Qt::Key_Down);
    press(Qt::Key_Delete);
    ASSERT_NE(table->deleteConfirmationButton(), nullptr);
    table->endEditingRow(); // as a tap elsewhere, or Escape, closes it
    EXPECT_TRUE(rows.committed.empty());
    EXPECT_TRUE(table->hasFocus()) << "the focus went to "
                                   << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
    EXPECT_EQ(table->keyboardRow(), (IndexPath{0, 1}));
}

TEST_F(TableKeysTest, AFocusedControlOfTheFooterScrollsIntoView)
{
    QPushButton *signOut = footerWithSignOut(120, 60);
    ASSERT_FALSE(table->visibleContentRect().intersects(QRectF(signOut->mapTo(table->contentView(), QPoint()), signOut->size())));

    ASSERT_TRUE(tabTo(signOut));
    const QRectF place(signOut->mapTo(table->contentView(), QPoint()), signOut->size());
    EXPECT_TRUE(table->visibleContentRect().contains(place)) << "at y " << place.y();
}

TEST_F(TableKeysTest, AFooterTakenAwayWithTheFocusLeavesItOnTheList)
{
    // Signing out takes away the footer with Sign Out: the focus stays in
    // the list, on its row, not on a row's switch that space would flip.
    QPushButton *signOut = footerWithSignOutUnderASwitchRow();
    ASSERT_TRUE(tabTo(table));
    ASSERT_TRUE(tabTo(signOut));
    const std::optional<IndexPath> row = table->keyboardRow();
    table->setTableFooterView(nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), table)
        << "the focus is on " << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
    EXPECT_EQ(table->keyboardRow(), row);
}

TEST_F(TableKeysTest, AFooterTakenAwayWhileAnAlertIsActiveLeavesTheFocusOnTheList)
{
    // Signed out from the alert's button: the window is not the active one
    // as the footer goes, and gets the focus back as the alert closes.
    QPushButton *signOut = footerWithSignOutUnderASwitchRow();
    ASSERT_TRUE(tabTo(table));
    ASSERT_TRUE(tabTo(signOut));
    QWidget alert;
    alert.resize(200, 100);
    alert.show();
    alert.activateWindow();
    QApplication::setActiveWindow(&alert);
    QCoreApplication::processEvents();
    table->setTableFooterView(nullptr);
    alert.close();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), table)
        << "the focus is on " << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
}

TEST_F(TableKeysTest, TabFromAControlAfterTheListPassesARowMadeLaterAndLeavesTheList)
{
    // A row's control made after the controls that follow the list (a cell
    // built as the list grew) sits at the end of Qt's chain, after them:
    // Tab from the last of them goes on out, not back to the list's top
    // (which would trap the keyboard between the list and those controls).
    auto *after = new QPushButton(QStringLiteral("After"), &window);
    after->setFocusPolicy(Qt::TabFocus);
    after->setGeometry(0, 0, 100, 40);
    after->show();
    before->setGeometry(100, 0, 220, 40);
    rows.switchRow = 1;
    table->reloadData();
    QCoreApplication::processEvents();
    ASSERT_NE(rows.rowSwitch, nullptr);
    ASSERT_TRUE(tabTo(after));

    pressKey(&window, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), before)
        << "Tab went to " << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
}

// The three carousels of the kit, each with three pages holding one button.
enum class Carousel { Paging, NarrowPages, Collection };

class KeyCardCell : public CollectionViewCell
{
public:
    KeyCardCell()
    {
        button = new QPushButton(this);
        button->setFocusPolicy(Qt::TabFocus);
        // Most of the card's width: the next card's button reaches the page
        // before it is wholly in sight, as on the other carousels.
        button->setGeometry(20, 20, 200, 40);
    }
    QPushButton *button = nullptr;
};

class KeyCards : public CollectionViewDataSource
{
public:
    int numberOfItemsInSection(CollectionView *, int) override { return 3; }
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *view, const IndexPath &path) override
    {
        auto *cell = static_cast<KeyCardCell *>(view->dequeueReusableCell(QStringLiteral("Card"), path));
        cell->button->setText(QStringLiteral("Card %1").arg(path.row));
        return cell;
    }
};

// Comes to rest on a card, the next one in the direction the content moves
// (as the app's card carousels do).
class SnappingCardLayout : public CollectionViewFlowLayout
{
public:
    QPointF targetContentOffsetForProposedContentOffset(QPointF proposed, QPointF velocity) override
    {
        const double pitch = itemSize().width() + minimumLineSpacing();
        double card = std::round(proposed.x() / pitch);
        if (velocity.x() != 0)
            card = velocity.x() > 0 ? std::floor(proposed.x() / pitch) + 1 : std::ceil(proposed.x() / pitch) - 1;
        return {card * pitch, proposed.y()};
    }
};

class CarouselKeysTest : public ::testing::TestWithParam<Carousel>
{
protected:
    void SetUp() override
    {
        window.resize(320, 200);
        before = new QPushButton(QStringLiteral("Before"), &window);
        before->setFocusPolicy(Qt::TabFocus);
        before->setGeometry(0, 0, 320, 40);
        switch (GetParam()) {
        case Carousel::Paging: {
            auto *paging = new PagingScrollView(&window);
            paging->setGeometry(0, 40, 320, 160);
            paging->setNumberOfPages(3);
            view = paging;
            for (int i = 0; i < 3; ++i)
                addButton(QRect(i * 320 + 40, 40, 240, 40), i);
            break;
        }
        case Carousel::NarrowPages: {
            // Pages of 260 points: the neighbours show 30 points either side.
            auto *narrow = new ScrollView(&window);
            narrow->setGeometry(0, 40, 320, 160);
            narrow->setPagingEnabled(true);
            narrow->setPageSize(QSizeF(260, 160));
            narrow->setContentSize(QSizeF(3 * 260 + 60, 160));
            view = narrow;
            for (int i = 0; i < 3; ++i)
                addButton(QRect(30 + i * 260 + 10, 40, 240, 40), i);
            break;
        }
        case Carousel::Collection: {
            auto layout = std::make_unique<SnappingCardLayout>();
            layout->setItemSize(QSizeF(240, 160));
            layout->setMinimumLineSpacing(20);
            layout->setSectionInset(EdgeInsets{0, 40, 0, 40});
            auto *collection = new CollectionView(std::move(layout), &window);
            collection->setGeometry(0, 40, 320, 160);
            collection->registerCell(QStringLiteral("Card"), [] { return new KeyCardCell; });
            collection->setDataSource(&cards);
            collection->layoutIfNeeded();
            view = collection;
            break;
        }
        }
        after = new QPushButton(QStringLiteral("After"), &window);
        after->setFocusPolicy(Qt::TabFocus);
        after->setGeometry(0, 0, 10, 10);
        window.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (auto *collection = qobject_cast<CollectionView *>(view))
            collection->setDataSource(nullptr);
    }

    void addButton(const QRect &frame, int page)
    {
        auto *button = new QPushButton(QStringLiteral("Card %1").arg(page), view->contentView());
        button->setFocusPolicy(Qt::TabFocus);
        button->setGeometry(frame);
        button->show();
    }
    void press(Qt::Key key)
    {
        pressKey(&window, key);
        clock.clock.advance(1);
        QCoreApplication::processEvents();
    }
    // The offset at which page `page` stands in view.
    double pageOffset(int page) const { return page * (GetParam() == Carousel::Paging ? 320 : 260); }
    // A sideways wheel turn over the carousel: 1 goes back a page, -1 on.
    void wheel(int notches)
    {
        const QPointF at(160, 80);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(notches * 120, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
        clock.clock.advance(1);
        QCoreApplication::processEvents();
    }
    QString focusedText() const
    {
        auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
        return button ? button->text() : QString();
    }

    platform::ScopedManualClock clock;
    QWidget window;
    QPushButton *before = nullptr;
    QPushButton *after = nullptr;
    ScrollView *view = nullptr;
    KeyCards cards;
};

TEST_P(CarouselKeysTest, TabReachesOnlyTheCardInViewAndTheArrowsTurnTheCards)
{
    const double start = view->contentOffset().x();
    QStringList reached;
    ASSERT_TRUE(tabTo(before));
    for (int i = 0; i < 6; ++i) {
        press(Qt::Key_Tab);
        reached << focusedText();
    }
    EXPECT_FALSE(reached.contains(QStringLiteral("Card 1"))) << qPrintable(reached.join(", "));
    EXPECT_FALSE(reached.contains(QStringLiteral("Card 2"))) << qPrintable(reached.join(", "));
    EXPECT_EQ(view->contentOffset().x(), start) << "Tab turned the carousel";

    ASSERT_TRUE(tabTo(before));
    press(Qt::Key_Tab);
    ASSERT_EQ(focusedText(), QStringLiteral("Card 0"));
    press(Qt::Key_Right);
    EXPECT_EQ(focusedText(), QStringLiteral("Card 1"));
    EXPECT_GT(view->contentOffset().x(), start);
    press(Qt::Key_Right);
    EXPECT_EQ(focusedText(), QStringLiteral("Card 2"));
    press(Qt::Key_Right); // the last card stays
    EXPECT_EQ(focusedText(), QStringLiteral("Card 2"));
    press(Qt::Key_Left);
    EXPECT_EQ(focusedText(), QStringLiteral("Card 1"));
    auto *focused = QApplication::focusWidget();
    EXPECT_TRUE(view->visibleContentRect().contains(QRectF(focused->mapTo(view->contentView(), QPoint()), focused->size()).center()));
}

TEST_P(CarouselKeysTest, ATurnWithTheFocusInsideEndsOnItsPage)
{
    // The focus is handed to the next page's card while that card is still
    // coming in: the turn goes on to its page all the same, and ends.
    ASSERT_TRUE(tabTo(before));
    press(Qt::Key_Tab);
    ASSERT_EQ(focusedText(), QStringLiteral("Card 0"));
    const std::function<void()> right = [this] { press(Qt::Key_Right); };
    const std::function<void()> wheelBack = [this] { wheel(1); };
    const struct
    {
        const char *turn;
        std::function<void()> make;
        int page;
    } turns[] = {{"Right", right, 1}, {"Right", right, 2}, {"wheel back", wheelBack, 1}, {"wheel back", wheelBack, 0}};
    for (const auto &turn : turns) {
        SCOPED_TRACE(testing::Message() << turn.turn << " to page " << turn.page);
        turn.make();
        EXPECT_EQ(view->contentOffset().x(), pageOffset(turn.page));
        EXPECT_FALSE(view->isDecelerating());
        EXPECT_EQ(focusedText(), QStringLiteral("Card %1").arg(turn.page));
    }
}

INSTANTIATE_TEST_SUITE_P(Carousels, CarouselKeysTest,
                         ::testing::Values(Carousel::Paging, Carousel::NarrowPages, Carousel::Collection),
                         [](const auto &info) {
                             switch (info.param) {
                             case Carousel::Paging:
                                 return std::string("PagingScrollView");
                             case Carousel::NarrowPages:
                                 return std::string("NarrowPages");
                             default:
                                 return std::string("CollectionView");
                             }
                         });

} // namespace
