#pragma once

#include "platform/tables/IndexPath.h"
#include "platform/tables/ScrollView.h"
#include "platform/tables/TableGeometry.h"
#include "platform/tables/TableViewCell.h"
#include "platform/tables/TableViewTypes.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;

namespace platform::ui {

class TableViewDataSource;
class TableViewDelegate;
class TableViewHeaderFooterView;

// A vertical list of sections of rows, each section with an optional header
// and footer, between an optional table header and footer view. Only the rows
// in sight exist as cells; a cell leaving the screen is kept for reuse under
// its reuse identifier and handed out again by dequeueReusableCell(). After
// each layout only a few cells wait for reuse besides the rows in sight;
// the rest are deleted (later: one may be the sender of what emptied it). Rows
// are selected by a tap; an editable row offers a delete button when swiped
// to the left. In the plain style section headers stay at the top while
// their section scrolls under them. Main thread only.
class TableView : public ScrollView
{
    Q_OBJECT
    // The keyboard's row as QPoint(section, row), invalid when there is
    // none: tools that press keys on a window (a keyboard check) read it
    // before and put it back after.
    Q_PROPERTY(QVariant keyboardRowPlace READ keyboardRowPlace WRITE setKeyboardRowPlace)

public:
    using CellFactory = std::function<TableViewCell *(const QString &reuseIdentifier)>;
    using HeaderFooterFactory = std::function<TableViewHeaderFooterView *(const QString &reuseIdentifier)>;

    explicit TableView(TableViewStyle style = TableViewStyle::Plain, QWidget *parent = nullptr);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }

    // Neither is owned; clear them before they die. Setting either reloads.
    // Set the delegate here, not through ScrollView::setDelegate, so the table
    // hears it too.
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate *delegate);
    TableViewDelegate *delegate() const { return m_tableDelegate; }

    // Heights used when the delegate does not give one (default 44; headers
    // and footers AutomaticDimension). Rows of automatic height count as
    // estimatedRowHeight until they are first shown and measured.
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);

    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);
    // Left and right are used; cells may carry their own.
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets &inset);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows);
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows);

    // Views above the first and below the last section, across the table's
    // width at their own height. The table keeps a replaced view as a hidden
    // child (it may be set again) until the table dies; nullptr removes.
    QWidget *tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(QWidget *view);

    // Cell classes by reuse identifier; a later registration replaces one.
    // registerCellClass needs a constructor (TableViewCell::Style, reuse
    // identifier), as TableViewCell's own.
    void registerCell(const QString &reuseIdentifier, CellFactory factory);
    template<typename Cell>
    void registerCellClass(const QString &reuseIdentifier)
    {
        registerCell(reuseIdentifier, [](const QString &identifier) -> TableViewCell * {
            return new Cell(TableViewCell::Style::Default, identifier);
        });
    }
    void registerHeaderFooter(const QString &reuseIdentifier, HeaderFooterFactory factory);

    // A cell kept for reuse under the identifier, or nullptr when none is
    // free (the caller then makes one).
    TableViewCell *dequeueReusableCell(const QString &reuseIdentifier);
    // A cell kept for reuse, else a new one of the registered class; nullptr
    // (and a warning) when the identifier was never registered.
    TableViewCell *dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath);
    TableViewHeaderFooterView *dequeueReusableHeaderFooterView(const QString &reuseIdentifier);

    // Asks the data source and delegate again for everything in sight and
    // clears the selection. Changes of rows are shown without animation.
    void reloadData();
    // The rows are asked for again and those of automatic height measured
    // anew; the other rows keep their heights. With a fade their old
    // pictures fade out over the new cells.
    void reloadRowsAtIndexPaths(const QList<IndexPath> &indexPaths,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);
    void reloadSections(const QList<int> &sections) { reloadData(); }
    void insertRowsAtIndexPaths(const QList<IndexPath> &indexPaths) { rowsChanged(); }
    // The data source has dropped the rows already; with a fade the pictures
    // of those in sight fade out where they stood while the rest close up.
    void deleteRowsAtIndexPaths(const QList<IndexPath> &indexPaths,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);
    // An update block. Its end (the outermost one) asks for the counts and
    // heights again and measures every row of automatic height in sight
    // anew, so a cell whose content changed size gets its new height
    // without being reloaded. An empty block only re-measures. Rows out of
    // sight keep the heights measured before, so nothing above the rows in
    // sight moves; only reloadData and a change of the row counts or the
    // table's width send them back to the estimate.
    void beginUpdates() { ++m_updateDepth; }
    void endUpdates();
    // The fading pictures of rows that were deleted or reloaded with a fade
    // and are still on screen.
    QList<QWidget *> fadingRowViews() const;

    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;

    // Content coordinates; empty rectangles for places that do not exist.
    QRectF rectForRowAtIndexPath(const IndexPath &indexPath) const;
    QRectF rectForHeaderInSection(int section) const;
    QRectF rectForFooterInSection(int section) const;
    QRectF rectForSection(int section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(QPointF contentPoint) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell *cell) const;
    // Only rows in sight have cells.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QWidget *headerViewForSection(int section) const;
    QWidget *footerViewForSection(int section) const;

    // Changes the selection without asking or telling the delegate.
    void selectRowAtIndexPath(const std::optional<IndexPath> &indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath &indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    QList<IndexPath> indexPathsForSelectedRows() const;

    void scrollToRowAtIndexPath(const IndexPath &indexPath, TableViewScrollPosition position,
                                bool animated);

    // The row showing its delete button, if any.
    std::optional<IndexPath> indexPathForEditingRow() const { return m_editingRow; }
    // Hides the delete button (as a tap elsewhere does).
    void endEditingRow();
    // The delete button of the swiped row, while one is shown.
    QPushButton *deleteConfirmationButton() const;

    // The row the keyboard is on. While the table has the focus, Up and
    // Down (Home, End, Page Up, Page Down) move it over the rows whose
    // cells show a selection, it is drawn highlighted and kept in sight,
    // and Return, Enter or space select it as a tap would; Delete offers an
    // editable row's delete button (as a swipe does) and gives it the
    // focus. Tab goes on to the first control of the row's cell. A control
    // of a row that takes the focus makes that row the keyboard's.
    std::optional<IndexPath> keyboardRow() const { return m_keyboardRow; }
    QVariant keyboardRowPlace() const;
    // Moves the keyboard to the row at `place` (as keyboardRowPlace) when the
    // list has it.
    void setKeyboardRowPlace(const QVariant &place);

protected:
    void contentOffsetChanged() override;
    bool claimDrag(QPointF pressContentPoint, QPointF delta) override;
    void tapped(QPointF contentPoint) override;
    void draggingBegan() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    QWidget *tabArrival(QWidget *control, bool forward, QWidget *from) const override;
    void contentControlFocused(QWidget *control) override;

private:
    struct SupplementaryView
    {
        QPointer<QWidget> view;
        QString reuseIdentifier;
    };

    void rowsChanged();
    void requestLayout();
    void fadeOutRows(const QList<IndexPath> &indexPaths);
    void measureVisibleRows();
    bool isEstimated(const IndexPath &indexPath) const;
    void loadCounts();
    double resolvedRowHeight(const IndexPath &indexPath) const;
    double resolvedHeaderHeight(int section) const;
    double resolvedFooterHeight(int section) const;
    void layoutContent();
    void layoutPass();
    void placeCell(TableViewCell *cell, const IndexPath &indexPath);
    void recycleCell(TableViewCell *cell, const IndexPath &indexPath, bool tellDelegate);
    void recycleAllCells();
    void trimReusableCells();
    void layoutSupplementaryViews();
    void placeSupplementary(QMap<int, SupplementaryView> &views, int section, bool header,
                            const QRectF &visible);
    QWidget *makeSupplementary(int section, bool header, QString *reuseIdentifier);
    void recycleSupplementary(const SupplementaryView &entry);
    void recycleAllSupplementary();
    void placeTableHeaderAndFooter();
    void userSelect(const IndexPath &indexPath);
    void setCellSelected(const IndexPath &indexPath, bool selected, bool animated);
    void beginEditingRow(const IndexPath &indexPath);
    void commitDelete();
    void updateSwipeGeometry();
    // Keyboard (TableViewKeyboard.cpp).
    std::optional<IndexPath> keyboardStop(std::optional<IndexPath> from, int step);
    void setKeyboardRow(const std::optional<IndexPath> &indexPath);
    void showKeyboardRow();
    void keepFocusOverReload();
    // The table takes the focus from its header or footer going away.
    void keepFocusFrom(QWidget *part);
    // Whether Qt's chain has `from` after the table and before `control`.
    bool passedBefore(QWidget *from, QWidget *control) const;
    QList<QWidget *> tabStops() const;
    QWidget *tabStopAfter(QWidget *focused, bool next) const;
    void focusWithinTable(QWidget *control, Qt::FocusReason reason);
    void takeFocusFromTheDeleteButton(const IndexPath &row);
    void giveFocusBackToRowControl();

    TableViewStyle m_style;
    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_tableDelegate = nullptr;

    double m_rowHeight = 44;
    double m_estimatedRowHeight = 44;
    double m_sectionHeaderHeight = AutomaticDimension;
    double m_sectionFooterHeight = AutomaticDimension;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    QColor m_separatorColor = QColor(200, 199, 204);
    EdgeInsets m_separatorInset{0, 15, 0, 0};
    QColor m_backgroundColor = Qt::white;
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;

    QPointer<QWidget> m_tableHeaderView;
    QPointer<QWidget> m_tableFooterView;

    QHash<QString, CellFactory> m_cellFactories;
    QHash<QString, HeaderFooterFactory> m_headerFooterFactories;
    QHash<QString, QList<TableViewCell *>> m_reusableCells;
    QHash<QString, QList<TableViewHeaderFooterView *>> m_reusableHeaderFooters;

    bool m_countsLoaded = false;
    bool m_reloadPending = false;
    TableGeometry m_geometry;
    // Per row: a fixed height, an automatic height still at the estimate, or
    // an automatic height measured from the row's cell.
    enum class RowHeightState : unsigned char { Fixed, Estimated, Measured };
    std::vector<std::vector<RowHeightState>> m_heightStates;
    // Set by reloadData: the next count forgets every measured height.
    bool m_forgetMeasuredHeights = true;
    // The width the measured heights belong to.
    double m_measuredWidth = -1;
    QMap<IndexPath, TableViewCell *> m_visibleCells;
    QMap<int, SupplementaryView> m_headerViews;
    QMap<int, SupplementaryView> m_footerViews;
    QSet<IndexPath> m_selected;

    bool m_inLayout = false;
    bool m_layoutAgain = false;
    int m_updateDepth = 0;

    std::optional<IndexPath> m_editingRow;
    QPushButton *m_deleteButton = nullptr;
    std::optional<IndexPath> m_keyboardRow;
    // Which of the keyboard row's controls (in Tab order) had the focus
    // when the table reloaded; the reloaded row's same control gets it back.
    std::optional<int> m_rowControlOverReload;
    bool m_movingTabFocus = false; // Tab moving within the table
};

} // namespace platform::ui
