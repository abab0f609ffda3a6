/*
 * Lays out a scrolling list that fetches cell widgets for the rows in sight and reuses them.
 * Changes to rows, heights or separators end in layoutContent, which runs layoutPass: it loads
 * counts and heights into m_geometry, swaps cells through the pools, then places headers, footers
 * and the delete button. Scrolling enters the same way through contentOffsetChanged, with the
 * counts kept. Selection, the open row and measured heights are held by index path, apart from the
 * cells, and placeCell applies them. m_countsLoaded, m_reloadPending and m_layoutAgain carry
 * requests made during a pass into the next one.
 */
#include "platform/tables/TableView.h"

#include "platform/tables/TableRowAccessible.h"
#include "platform/tables/TableViewCell.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/tables/TableViewHeaderFooterView.h"
#include "platform/dispatch/Clock.h"
#include "platform/views/KeyRepeat.h"

#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

const QString kTitleViewIdentifier = QStringLiteral("platform.ui.TitleHeaderFooter");
constexpr double kTitledHeaderHeight = 28;
constexpr int kDeleteButtonMinimumWidth = 74;
// Bounds the passes that a callback asking for layout again can cause.
constexpr int kMaximumLayoutPasses = 8;
// Cells kept for reuse after a layout, besides those of the rows in sight.
constexpr qsizetype kSpareReusableCells = 4;

// Position and size are rounded separately, halves away from zero: top 10.4 and height 44.5 give
// 10 and 45.
QRect toRect(const QRectF &rect)
{
    return QRect(static_cast<int>(std::lround(rect.x())), static_cast<int>(std::lround(rect.y())),
                 static_cast<int>(std::lround(rect.width())), static_cast<int>(std::lround(rect.height())));
}

} // namespace

TableView::TableView(TableViewStyle style, QWidget *parent)
    : ScrollView(parent)
    , m_style(style)
{
    // Lists bounce even when their rows fit, so pulling down always works.
    setAlwaysBounceVertical(true);
    // Return and space on the keyboard's row tell a held key's repeats apart.
    KeyRepeat::install();
    TableRowAccessible::install();
    // Reached by Tab (a click leaves the focus where it is).
    setFocusPolicy(Qt::TabFocus);
    if (style == TableViewStyle::Grouped)
        m_backgroundColor = QColor(242, 242, 242);
}

TableView::~TableView()
{
    // Nothing may call back into the data source or delegate from here on.
    m_dataSource = nullptr;
    m_tableDelegate = nullptr;
    // The base's setter is called directly, since the table's own would reload and start a layout.
    ScrollView::setDelegate(nullptr);
}

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

// The delegate serves the scroll view as well. Both pointers are set before the reload, because
// the reload asks the delegate for heights.
void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
    reloadData();
}

// Used while there is no delegate; with one, heightForRowAtIndexPath decides for each row. A
// negative height means automatic: the row starts at the estimate and takes its cell's preferred
// height once it has a cell.
void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    requestLayout();
}

void TableView::setEstimatedRowHeight(double height)
{
    m_estimatedRowHeight = height;
    requestLayout();
}

void TableView::setSectionHeaderHeight(double height)
{
    m_sectionHeaderHeight = height;
    requestLayout();
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = height;
    requestLayout();
}

// Separators don't affect heights, so the counts stay loaded and the layout merely passes the new
// style to the cells through placeCell.
void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    layoutContent();
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    layoutContent();
}

void TableView::setSeparatorInset(const EdgeInsets &inset)
{
    m_separatorInset = inset;
    layoutContent();
}

void TableView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

// Governs taps and whether Tab reaches the table. Rows already selected stay so, and
// selectRowAtIndexPath works regardless.
void TableView::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
    setFocusPolicy(allows ? Qt::TabFocus : Qt::NoFocus);
}

void TableView::setAllowsMultipleSelection(bool allows)
{
    m_allowsMultipleSelection = allows;
}

void TableView::setTableHeaderView(QWidget *view)
{
    // A replaced view is hidden but not deleted, and remains a child of the content view. Passing
    // the view already in use skips this, so it isn't hidden by mistake.
    if (m_tableHeaderView && m_tableHeaderView != view) {
        keepFocusFrom(m_tableHeaderView);
        m_tableHeaderView->hide();
    }
    m_tableHeaderView = view;
    if (view) {
        // setParent hides a widget that gets a new parent, hence the show after it. layoutPass
        // gives a hidden header no height.
        view->setParent(contentView());
        view->show();
    }
    layoutContent();
}

void TableView::setTableFooterView(QWidget *view)
{
    if (m_tableFooterView && m_tableFooterView != view) {
        keepFocusFrom(m_tableFooterView);
        m_tableFooterView->hide();
    }
    m_tableFooterView = view;
    if (view) {
        view->setParent(contentView());
        view->show();
    }
    layoutContent();
}

void TableView::registerCell(const QString &reuseIdentifier, CellFactory factory)
{
    // Registering an identifier again replaces its factory; cells already made by the old one stay
    // in use and in the pool.
    m_cellFactories.insert(reuseIdentifier, std::move(factory));
}

void TableView::registerHeaderFooter(const QString &reuseIdentifier, HeaderFooterFactory factory)
{
    m_headerFooterFactories.insert(reuseIdentifier, std::move(factory));
}

// Returns null when the pool is empty, leaving it to the caller to make a cell. The cell leaves
// the pool here, so it can't be handed out twice.
TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier)
{
    auto it = m_reusableCells.find(reuseIdentifier);
    if (it == m_reusableCells.end() || it->isEmpty())
        return nullptr;
    TableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

// Falls back on the registered factory, so null comes back only if none is registered or the
// factory itself gives null. The index path plays no part. The factory should give its cell this
// same identifier, since recycleCell files cells under the one they report.
TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &)
{
    if (TableViewCell *cell = dequeueReusableCell(reuseIdentifier))
        return cell;
    const auto factory = m_cellFactories.constFind(reuseIdentifier);
    if (factory == m_cellFactories.constEnd()) {
        qWarning() << "TableView: no cell class registered for" << reuseIdentifier;
        return nullptr;
    }
    return (*factory)(reuseIdentifier);
}

// As for cells, the pool comes first and the factory second, but a missing factory is no cause for
// a warning: makeSupplementary relies on null to build the title view itself.
TableViewHeaderFooterView *TableView::dequeueReusableHeaderFooterView(const QString &reuseIdentifier)
{
    auto it = m_reusableHeaderFooters.find(reuseIdentifier);
    if (it != m_reusableHeaderFooters.end() && !it->isEmpty()) {
        TableViewHeaderFooterView *view = it->takeLast();
        view->prepareForReuse();
        return view;
    }
    const auto factory = m_headerFooterFactories.constFind(reuseIdentifier);
    if (factory == m_headerFooterFactories.constEnd())
        return nullptr;
    return (*factory)(reuseIdentifier);
}

void TableView::reloadData()
{
    // Focus and the open row are dealt with first, while the old cells are still in place. The
    // selection is dropped without telling the delegate, as its index paths may name other rows
    // after the reload.
    keepFocusOverReload();
    endEditingRow();
    m_selected.clear();
    m_countsLoaded = false;
    m_forgetMeasuredHeights = true;
    // Every cell in sight goes back to the pools now, so the data source can
    // dequeue them again for the fresh rows.
    if (!m_inLayout) {
        recycleAllCells();
        recycleAllSupplementary();
    }
    m_reloadPending = true;
    layoutContent();
}

void TableView::rowsChanged()
{
    reloadData();
}

namespace {

// The picture of a row that left or changed, fading out on the platform
// clock where the row stood. It never takes clicks.
class FadingRowView final : public QWidget
{
public:
    // The picture is drawn from a copy, so the cell it was taken from can be reused at once. The
    // parent owns the widget until step deletes it at the end of the fade.
    FadingRowView(const QPixmap &picture, const QRect &frame, QWidget *parent)
        : QWidget(parent)
        , m_picture(picture)
        , m_start(platform::Clock::current().now())
    {
        setObjectName(QStringLiteral("TableViewFadingRow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(frame);
        // The timer's callback can outlive the widget, so it holds a guarded pointer instead of
        // this.
        QPointer<FadingRowView> self(this);
        m_timer = platform::Clock::current().scheduleTimer(1.0 / 60, true, [self] {
            if (self)
                self->step();
        });
        show();
        raise();
    }
    ~FadingRowView() override
    {
        // Needed when the parent is destroyed in the middle of a fade, before step has stopped the
        // timer.
        if (m_timer)
            m_timer->invalidate();
    }
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(rect(), m_picture);
    }

private:
    void step()
    {
        // The opacity follows the time passed, not the number of ticks, so late ticks don't
        // lengthen the fade. A quarter of the way through, t is 0.25 and the opacity 0.75.
        const double t = (platform::Clock::current().now() - m_start) / kRowFadeDuration;
        m_opacity = std::clamp(1.0 - t, 0.0, 1.0);
        update();
        if (t >= 1.0) {
            m_timer->invalidate();
            m_timer.reset();
            // Hidden at once so fadingRowViews stops listing it; deleted later because this runs
            // inside the widget's own timer callback.
            hide();
            deleteLater();
        }
    }

    QPixmap m_picture;
    double m_start;
    double m_opacity = 1.0;
    std::shared_ptr<platform::Timer> m_timer;
};

} // namespace

// Must run before the rows are recycled or reloaded: it takes pictures of the present cells at
// their present places, so the index paths are those from before the change. Rows out of sight
// have no cell and are skipped.
void TableView::fadeOutRows(const QList<IndexPath> &indexPaths)
{
    for (const IndexPath &indexPath : indexPaths) {
        TableViewCell *cell = m_visibleCells.value(indexPath, nullptr);
        if (cell && cell->isVisible())
            new FadingRowView(cell->grab(), cell->geometry(), contentView());
    }
}

QList<QWidget *> TableView::fadingRowViews() const
{
    QList<QWidget *> views;
    for (QWidget *child : contentView()->findChildren<QWidget *>(QStringLiteral("TableViewFadingRow"),
                                                                 Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            views << child;
    }
    return views;
}

// The reload follows at once, even between beginning and ending updates, so outside a layout the
// data source must already report the remaining rows. The whole table is loaded again and the
// selection is lost, whatever the number of rows deleted.
void TableView::deleteRowsAtIndexPaths(const QList<IndexPath> &indexPaths, TableViewRowAnimation animation)
{
    if (animation != TableViewRowAnimation::None && !m_inLayout)
        fadeOutRows(indexPaths);
    rowsChanged();
}

void TableView::endUpdates()
{
    // Only the outermost call lays out: at depth 2 the count drops to 1 and the call returns, at
    // depth 1 it drops to 0 and goes on. A call without a matching start leaves the depth at 0 and
    // still lays out.
    if (m_updateDepth > 0 && --m_updateDepth > 0)
        return;
    requestLayout();
}

// Runs right after loadCounts, which puts automatic rows in sight back to the estimate. Cells
// whose rows no longer exist are passed over by isEstimated, and the fill loop recycles them
// later.
void TableView::measureVisibleRows()
{
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        const IndexPath &indexPath = it.key();
        if (!isEstimated(indexPath))
            continue;
        m_heightStates[indexPath.section][indexPath.row] = RowHeightState::Measured;
        m_geometry.setRowHeight(indexPath, std::max(0.0, it.value()->preferredHeight(width())));
    }
}

bool TableView::isEstimated(const IndexPath &indexPath) const
{
    // The bounds are checked because m_visibleCells may still hold index paths from before the
    // counts shrank.
    return indexPath.section >= 0 && indexPath.section < int(m_heightStates.size()) && indexPath.row >= 0
        && indexPath.row < int(m_heightStates[indexPath.section].size())
        && m_heightStates[indexPath.section][indexPath.row] == RowHeightState::Estimated;
}

// Unlike reloadData, this keeps the selection and the other cells; placeCell marks a selected
// row's new cell again. The counts are asked for anew all the same. Inside a layout it becomes a
// full reload, since the running pass is using the same cells.
void TableView::reloadRowsAtIndexPaths(const QList<IndexPath> &indexPaths, TableViewRowAnimation animation)
{
    if (animation != TableViewRowAnimation::None && !m_inLayout)
        fadeOutRows(indexPaths);
    if (m_inLayout) {
        reloadData();
        return;
    }
    m_countsLoaded = false;
    for (const IndexPath &indexPath : indexPaths) {
        // Once its cell is gone the row would count as out of sight, and loadCounts would keep its
        // old measured height; the state set below prevents that.
        if (TableViewCell *cell = m_visibleCells.take(indexPath))
            recycleCell(cell, indexPath, true);
        // The row's content changed: its height is measured again.
        if (m_geometry.contains(indexPath) && indexPath.section < int(m_heightStates.size())
            && indexPath.row < int(m_heightStates[indexPath.section].size()))
            m_heightStates[indexPath.section][indexPath.row] = RowHeightState::Estimated;
    }
    layoutContent();
}

// Asks again for counts and heights but keeps the cells in sight and their content. When only the
// content of rows changed, reloadRowsAtIndexPaths is the call that fetches new cells.
void TableView::requestLayout()
{
    m_countsLoaded = false;
    layoutContent();
}

int TableView::numberOfSections() const
{
    // The count as of the last load, not a fresh question to the data source, so it agrees with
    // the geometry and the rects.
    return m_geometry.sectionCount();
}

int TableView::numberOfRowsInSection(int section) const
{
    return m_geometry.rowCount(section);
}

// With a delegate its answer stands even when negative, and m_rowHeight isn't consulted.
// loadCounts reads a negative result as automatic height.
double TableView::resolvedRowHeight(const IndexPath &indexPath) const
{
    auto *self = const_cast<TableView *>(this);
    return m_tableDelegate ? m_tableDelegate->heightForRowAtIndexPath(self, indexPath) : m_rowHeight;
}

// A negative height means automatic: 28 for a section with a title, else 0. A header of height 0
// isn't shown, so a delegate that supplies its own view for an untitled section must give a height
// as well.
double TableView::resolvedHeaderHeight(int section) const
{
    auto *self = const_cast<TableView *>(this);
    const double height = m_tableDelegate ? m_tableDelegate->heightForHeaderInSection(self, section)
                                          : m_sectionHeaderHeight;
    if (height >= 0)
        return height;
    const bool titled = m_dataSource && !m_dataSource->titleForHeaderInSection(self, section).isEmpty();
    return titled ? kTitledHeaderHeight : 0;
}

double TableView::resolvedFooterHeight(int section) const
{
    auto *self = const_cast<TableView *>(this);
    const double height = m_tableDelegate ? m_tableDelegate->heightForFooterInSection(self, section)
                                          : m_sectionFooterHeight;
    if (height >= 0)
        return height;
    const bool titled = m_dataSource && !m_dataSource->titleForFooterInSection(self, section).isEmpty();
    return titled ? kTitledHeaderHeight : 0;
}

void TableView::loadCounts()
{
    // Set before the callbacks below, so that one of them asking for a new layout can clear it
    // again and the next pass loads afresh.
    m_countsLoaded = true;
    // A row of automatic height measured before keeps its height while the
    // rows stay the same (same counts, same width) and it is out of sight;
    // rows in sight are measured again by the caller. Without this a
    // re-measure would send every row above the screen back to the
    // estimate and the content would jump.
    const bool keepMeasured = !m_forgetMeasuredHeights && width() == m_measuredWidth;
    m_forgetMeasuredHeights = false;
    m_measuredWidth = width();
    // Kept aside for the comparison below. m_geometry likewise holds the old heights until the
    // reset at the end, which is why they can still be read inside the loop.
    const std::vector<std::vector<RowHeightState>> previousStates = std::move(m_heightStates);
    m_heightStates.clear();
    std::vector<TableGeometry::Section> sections;
    const int sectionCount = m_dataSource ? std::max(0, m_dataSource->numberOfSections(this)) : 0;
    for (int s = 0; s < sectionCount; ++s) {
        TableGeometry::Section section;
        const int rows = std::max(0, m_dataSource->numberOfRowsInSection(this, s));
        section.header = resolvedHeaderHeight(s);
        section.footer = resolvedFooterHeight(s);
        section.rows.resize(rows);
        // Compared section by section: if section 0 grows from 3 rows to 4, its measured heights
        // are dropped while section 1, still at 5 rows, keeps its own.
        const bool sameRows = keepMeasured && s < int(previousStates.size())
            && int(previousStates[s].size()) == rows && s < m_geometry.sectionCount();
        std::vector<RowHeightState> states(rows, RowHeightState::Fixed);
        for (int r = 0; r < rows; ++r) {
            const IndexPath indexPath{s, r};
            const double height = resolvedRowHeight(indexPath);
            // Three cases: a given height is fixed, a height measured earlier is carried over, and
            // otherwise the estimate stands in. For example, a row measured at 60 that has
            // scrolled away stays 60, while one not yet seen takes the estimate.
            if (height >= 0) {
                section.rows[r] = height;
            } else if (sameRows && previousStates[s][r] == RowHeightState::Measured
                       && !m_visibleCells.contains(indexPath)) {
                section.rows[r] = m_geometry.rowHeight(indexPath);
                states[r] = RowHeightState::Measured;
            } else {
                section.rows[r] = std::max(0.0, m_estimatedRowHeight);
                states[r] = RowHeightState::Estimated;
            }
        }
        sections.push_back(std::move(section));
        m_heightStates.push_back(std::move(states));
    }
    // The table header and footer go in as 0 here; layoutPass sets their real heights straight
    // afterwards.
    m_geometry.reset(0, std::move(sections), 0);
}

void TableView::layoutContent()
{
    // Callbacks (willDisplayCell above all) may change the table while it is
    // being laid out; such changes ask for another pass instead of nesting.
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    m_inLayout = true;
    // A callback that asks for layout each time would otherwise loop forever. After the eighth
    // pass a request still open is left for the next call.
    for (int pass = 0; pass < kMaximumLayoutPasses; ++pass) {
        m_layoutAgain = false;
        layoutPass();
        if (!m_layoutAgain)
            break;
    }
    // With a reload still waiting the cells in sight are about to be recycled, so a control inside
    // one gets no focus back yet.
    m_inLayout = false;
    if (!m_reloadPending)
        giveFocusBackToRowControl();
}

// The order matters: counts before cells, since the geometry tells which rows are in sight, and
// cells before headers, footers and the delete button, since measuring rows moves all that lies
// below them.
void TableView::layoutPass()
{
    if (m_reloadPending) {
        m_reloadPending = false;
        recycleAllCells();
        recycleAllSupplementary();
    }
    if (!m_countsLoaded) {
        loadCounts();
        // Cells kept in sight hold their rows' content: their heights are
        // theirs, not the estimate.
        measureVisibleRows();
    }
    // isHidden tells only of a view hidden itself, so the header gets its room even while the
    // table isn't on screen yet.
    const bool headerShown = m_tableHeaderView && !m_tableHeaderView->isHidden();
    const bool footerShown = m_tableFooterView && !m_tableFooterView->isHidden();
    m_geometry.setTableHeaderHeight(headerShown ? m_tableHeaderView->height() : 0);
    m_geometry.setTableFooterHeight(footerShown ? m_tableFooterView->height() : 0);
    setContentSize(QSizeF(width(), m_geometry.contentHeight()));

    // Fill the visible area with cells. Cells that left go back to the pools
    // first so the data source can dequeue them. Measuring a row of automatic
    // height moves the rows after it, so then look again.
    for (bool changed = true; changed;) {
        changed = false;
        const QRectF visible = visibleContentRect();
        const std::vector<IndexPath> rows = m_geometry.rowsIn(visible.top(), visible.bottom());
        const QSet<IndexPath> shown(rows.begin(), rows.end());
        // A copy of the keys, since the loop takes entries out of the map. Each cell is taken out
        // before the delegate hears of it, so a callback no longer finds it in the table.
        const QList<IndexPath> current = m_visibleCells.keys();
        for (const IndexPath &indexPath : current) {
            if (!shown.contains(indexPath))
                recycleCell(m_visibleCells.take(indexPath), indexPath, true);
        }
        for (const IndexPath &indexPath : rows) {
            if (m_visibleCells.contains(indexPath))
                continue;
            TableViewCell *cell = m_dataSource ? m_dataSource->cellForRowAtIndexPath(this, indexPath) : nullptr;
            // Both flags are needed: a mere offset change sets m_layoutAgain too, but leaves the
            // counts valid. The delegate isn't told of the end here because it was never told this
            // cell would be displayed.
            if (m_layoutAgain && !m_countsLoaded) {
                // The data source reloaded meanwhile: these rows are stale.
                if (cell)
                    recycleCell(cell, indexPath, false);
                return;
            }
            if (!cell) {
                qWarning() << "TableView: no cell for row" << indexPath.section << indexPath.row;
                // A blank cell takes the row's place, so the map has an entry for it and later
                // layouts don't ask for it again while it stays in sight. Having no identifier, it
                // is deleted rather than pooled.
                cell = new TableViewCell();
            }
            m_visibleCells.insert(indexPath, cell);
            cell->setParent(contentView());
            if (isEstimated(indexPath)) {
                // Marked before measuring, so the row is measured once and can't restart the loop
                // a second time.
                m_heightStates[indexPath.section][indexPath.row] = RowHeightState::Measured;
                const double height = std::max(0.0, cell->preferredHeight(width()));
                if (height != m_geometry.rowHeight(indexPath)) {
                    m_geometry.setRowHeight(indexPath, height);
                    setContentSize(QSizeF(width(), m_geometry.contentHeight()));
                    changed = true;
                }
            }
            placeCell(cell, indexPath);
            if (m_tableDelegate)
                m_tableDelegate->willDisplayCell(this, cell, indexPath);
            if (m_layoutAgain && !m_countsLoaded)
                return;
            cell->show();
            if (changed)
                break;
        }
    }
    // Rows placed early in the loop may have moved when a later one was measured, and cells kept
    // from before have yet to learn of new separators, selection or width.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end(); ++it)
        placeCell(it.value(), it.key());
    trimReusableCells();
    layoutSupplementaryViews();
    placeTableHeaderAndFooter();
    updateSwipeGeometry();
}

void TableView::placeCell(TableViewCell *cell, const IndexPath &indexPath)
{
    const QRect frame = toRect(rectForRowAtIndexPath(indexPath));
    if (cell->geometry() != frame)
        cell->setGeometry(frame);
    else
        cell->layoutSubviews();
    cell->setSeparator(m_separatorStyle == TableViewCellSeparatorStyle::SingleLine, m_separatorColor,
                       m_separatorInset);
    // A reused cell still carries the look of its former row. Selection, swipe offset and
    // highlight are therefore set from the table's own state, without animation.
    const bool selected = m_selected.contains(indexPath);
    if (cell->isSelected() != selected)
        cell->setSelected(selected, false);
    if (!(m_editingRow && *m_editingRow == indexPath))
        cell->setSwipeOffset(0);
    const bool keyboardRow = hasFocus() && m_keyboardRow == indexPath;
    if (cell->isHighlighted() != keyboardRow)
        cell->setHighlighted(keyboardRow, false);
}

// Takes a cell already removed from m_visibleCells. Cells with an identifier wait hidden in their
// pool; the others are deleted.
void TableView::recycleCell(TableViewCell *cell, const IndexPath &indexPath, bool tellDelegate)
{
    if (!cell)
        return;
    if (tellDelegate && m_tableDelegate)
        m_tableDelegate->didEndDisplayingCell(this, cell, indexPath);
    cell->hide();
    if (cell->reuseIdentifier().isEmpty()) {
        // Deleted later: the cell may be the sender of what caused this.
        cell->deleteLater();
        return;
    }
    auto &pool = m_reusableCells[cell->reuseIdentifier()];
    // A cell listed twice would be handed to two rows.
    if (!pool.contains(cell))
        pool.append(cell);
}

void TableView::trimReusableCells()
{
    // A table that once showed many rows (a tall frame, a reload of many
    // short rows) keeps no more cells than it shows now plus a few. The
    // oldest of the largest pool go first.
    const qsizetype limit = kSpareReusableCells;
    // The limit covers all identifiers together. Pools of 5 and 3 hold 8 cells, so four go: 4 and
    // 3, 3 and 3, 3 and 2, then 2 and 2. Dequeuing takes from the end and this from the front, so
    // the most recently used cells survive.
    qsizetype pooled = 0;
    for (const auto &pool : std::as_const(m_reusableCells))
        pooled += pool.size();
    while (pooled > limit) {
        auto largest = m_reusableCells.begin();
        for (auto it = m_reusableCells.begin(); it != m_reusableCells.end(); ++it) {
            if (it->size() > largest->size())
                largest = it;
        }
        TableViewCell *cell = largest->takeFirst();
        --pooled;
        // Deleted later: the cell may be the sender of what caused this.
        cell->deleteLater();
    }
}

void TableView::recycleAllCells()
{
    // The map is emptied before the delegate is told, so callbacks meet a table without cells and
    // not one half cleared.
    const auto cells = m_visibleCells;
    m_visibleCells.clear();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        recycleCell(it.value(), it.key(), true);
}

void TableView::layoutSupplementaryViews()
{
    const QRectF visible = visibleContentRect();
    for (int section = 0; section < m_geometry.sectionCount(); ++section) {
        placeSupplementary(m_headerViews, section, true, visible);
        placeSupplementary(m_footerViews, section, false, visible);
    }
    // Sections that no longer exist.
    for (auto *views : {&m_headerViews, &m_footerViews}) {
        // Sections beyond the new count aren't visited by the loop above, so their views are taken
        // out here. The keys are copied because take changes the map.
        const QList<int> sections = views->keys();
        for (int section : sections) {
            if (section >= m_geometry.sectionCount())
                recycleSupplementary(views->take(section));
        }
    }
}

void TableView::placeSupplementary(QMap<int, SupplementaryView> &views, int section, bool header,
                                   const QRectF &visible)
{
    QRectF rect = header ? rectForHeaderInSection(section) : rectForFooterInSection(section);
    if (header && m_style == TableViewStyle::Plain && rect.height() > 0) {
        // Plain headers stay at the top while the rest of their section
        // passes under them.
        const double pinned = visible.top() + adjustedContentInset().top;
        // The footer's top limits how far a header is pinned. With a 28 high header, a footer at
        // 300 and no inset, scrolling to 100 pins it at 100; at 280 it is held at 272, so the end
        // of the section pushes it up by 8.
        const double lowest = m_geometry.footerTop(section) - rect.height();
        rect.moveTop(std::max(rect.top(), std::min(pinned, lowest)));
    }
    const bool inSight = rect.height() > 0 && rect.intersects(visible);
    auto existing = views.find(section);
    // An entry whose view is gone is dropped as well, and the view is made anew if it is in sight.
    if (existing != views.end() && (!inSight || !existing->view)) {
        recycleSupplementary(views.take(section));
        existing = views.end();
    }
    if (!inSight)
        return;
    if (existing == views.end()) {
        SupplementaryView entry;
        entry.view = makeSupplementary(section, header, &entry.reuseIdentifier);
        if (!entry.view)
            return;
        existing = views.insert(section, entry);
    }
    QWidget *view = existing->view;
    view->setGeometry(toRect(rect));
    // Cells added during this layout are stacked above older siblings, so the header is raised
    // again to stay over the rows passing beneath it.
    view->raise();
    view->show();
}

// The delegate's view comes first, the data source's title second, and null means there is nothing
// to show. The table takes over the view it gets: a plain widget is deleted once it leaves sight,
// so the delegate must not hand out the same one again.
QWidget *TableView::makeSupplementary(int section, bool header, QString *reuseIdentifier)
{
    QWidget *view = nullptr;
    if (m_tableDelegate) {
        view = header ? m_tableDelegate->viewForHeaderInSection(this, section)
                      : m_tableDelegate->viewForFooterInSection(this, section);
    }
    if (!view && m_dataSource) {
        const QString title = header ? m_dataSource->titleForHeaderInSection(this, section)
                                     : m_dataSource->titleForFooterInSection(this, section);
        if (!title.isEmpty()) {
            TableViewHeaderFooterView *titled = dequeueReusableHeaderFooterView(kTitleViewIdentifier);
            if (!titled)
                titled = new TableViewHeaderFooterView(kTitleViewIdentifier);
            titled->textLabel()->setText(title);
            view = titled;
        }
    }
    if (!view)
        return nullptr;
    // Noted when the view is made, for recycleSupplementary to choose the pool; it stays empty for
    // other widgets.
    if (auto *reusable = qobject_cast<TableViewHeaderFooterView *>(view))
        *reuseIdentifier = reusable->reuseIdentifier();
    view->setParent(contentView());
    return view;
}

void TableView::recycleSupplementary(const SupplementaryView &entry)
{
    QWidget *view = entry.view;
    if (!view)
        return;
    view->hide();
    auto *reusable = qobject_cast<TableViewHeaderFooterView *>(view);
    if (!reusable || entry.reuseIdentifier.isEmpty()) {
        view->deleteLater();
        return;
    }
    auto &pool = m_reusableHeaderFooters[entry.reuseIdentifier];
    if (!pool.contains(reusable))
        pool.append(reusable);
}

void TableView::recycleAllSupplementary()
{
    for (auto *views : {&m_headerViews, &m_footerViews}) {
        // Cleared before recycling, as in recycleAllCells.
        const auto entries = *views;
        views->clear();
        for (const SupplementaryView &entry : entries)
            recycleSupplementary(entry);
    }
}

void TableView::placeTableHeaderAndFooter()
{
    // These views keep their own height and take the table's width. The rows start below the
    // header by that same height, which layoutPass read earlier.
    if (m_tableHeaderView && !m_tableHeaderView->isHidden())
        m_tableHeaderView->setGeometry(0, 0, width(), m_tableHeaderView->height());
    if (m_tableFooterView && !m_tableFooterView->isHidden()) {
        const int top = static_cast<int>(std::lround(m_geometry.tableFooterTop()));
        m_tableFooterView->setGeometry(0, top, width(), m_tableFooterView->height());
    }
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &indexPath) const
{
    if (!m_geometry.contains(indexPath))
        return {};
    return QRectF(0, m_geometry.rowTop(indexPath), width(), m_geometry.rowHeight(indexPath));
}

QRectF TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= m_geometry.sectionCount())
        return {};
    return QRectF(0, m_geometry.headerTop(section), width(), m_geometry.headerHeight(section));
}

QRectF TableView::rectForFooterInSection(int section) const
{
    if (section < 0 || section >= m_geometry.sectionCount())
        return {};
    return QRectF(0, m_geometry.footerTop(section), width(), m_geometry.footerHeight(section));
}

QRectF TableView::rectForSection(int section) const
{
    if (section < 0 || section >= m_geometry.sectionCount())
        return {};
    const double top = m_geometry.headerTop(section);
    return QRectF(0, top, width(), m_geometry.sectionBottom(section) - top);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(QPointF contentPoint) const
{
    // The right edge is outside: at width 320, x 319.5 hits a row and 320 doesn't. Points on
    // headers and footers give no row either.
    if (contentPoint.x() < 0 || contentPoint.x() >= width())
        return std::nullopt;
    return m_geometry.rowAt(contentPoint.y());
}

// Searches the cells in sight, so a cell waiting in a pool gives no index path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const
{
    // Null for a row out of sight, even if it exists; callers need to allow for that.
    return m_visibleCells.value(indexPath, nullptr);
}

QList<TableViewCell *> TableView::visibleCells() const
{
    return m_visibleCells.values();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_visibleCells.keys();
}

QWidget *TableView::headerViewForSection(int section) const
{
    return m_headerViews.value(section).view;
}

QWidget *TableView::footerViewForSection(int section) const
{
    return m_footerViews.value(section).view;
}

// m_selected is what counts; the cell is updated only if the row has one. A selected row out of
// sight gets its look from placeCell when it appears.
void TableView::setCellSelected(const IndexPath &indexPath, bool selected, bool animated)
{
    if (selected)
        m_selected.insert(indexPath);
    else
        m_selected.remove(indexPath);
    if (TableViewCell *cell = m_visibleCells.value(indexPath, nullptr))
        cell->setSelected(selected, animated);
}

void TableView::selectRowAtIndexPath(const std::optional<IndexPath> &indexPath, bool animated,
                                     TableViewScrollPosition position)
{
    // No row clears the whole selection, even where several are allowed. In single mode the old
    // rows are cleared before the new index path is checked, so one outside the table leaves
    // nothing selected. The delegate isn't told of selections made from code.
    if (!indexPath || !m_allowsMultipleSelection) {
        const QList<IndexPath> previous = m_selected.values();
        for (const IndexPath &old : previous)
            setCellSelected(old, false, animated);
    }
    if (!indexPath || !m_geometry.contains(*indexPath))
        return;
    setCellSelected(*indexPath, true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    setCellSelected(indexPath, false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (m_selected.isEmpty())
        return std::nullopt;
    // The set has no order, so the topmost selected row is picked to give a repeatable answer.
    return *std::min_element(m_selected.begin(), m_selected.end());
}

QList<IndexPath> TableView::indexPathsForSelectedRows() const
{
    QList<IndexPath> rows = m_selected.values();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The path for selection by the user, where the delegate can refuse a row by giving none or name
// another in its place. Its answer is checked against the geometry, as it may lie outside the
// table.
void TableView::userSelect(const IndexPath &tapped)
{
    std::optional<IndexPath> target = tapped;
    if (m_tableDelegate)
        target = m_tableDelegate->willSelectRowAtIndexPath(this, tapped);
    if (!target || !m_geometry.contains(*target))
        return;
    const IndexPath chosen = *target;
    // With several rows allowed, tapping a selected row deselects it. In single mode such a tap
    // leaves it selected and reports didSelect again.
    if (m_allowsMultipleSelection && m_selected.contains(chosen)) {
        setCellSelected(chosen, false, false);
        if (m_tableDelegate)
            m_tableDelegate->didDeselectRowAtIndexPath(this, chosen);
        return;
    }
    if (!m_allowsMultipleSelection) {
        // A copy, because the loop and the delegate's callbacks may change the set. Old rows are
        // reported as deselected before the new one is reported as selected.
        const QList<IndexPath> previous = m_selected.values();
        for (const IndexPath &old : previous) {
            if (old == chosen)
                continue;
            setCellSelected(old, false, false);
            if (m_tableDelegate)
                m_tableDelegate->didDeselectRowAtIndexPath(this, old);
        }
    }
    setCellSelected(chosen, true, false);
    if (m_tableDelegate)
        m_tableDelegate->didSelectRowAtIndexPath(this, chosen);
}

void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, TableViewScrollPosition position,
                                       bool animated)
{
    if (!m_geometry.contains(indexPath))
        return;
    // Rows of automatic height are measured as they come into sight, which
    // moves the row aimed at; without animation the scroll aims again until
    // the row stays where it was aimed at.
    for (int pass = 0; pass < kMaximumLayoutPasses; ++pass) {
        const QRectF row = rectForRowAtIndexPath(indexPath);
        const QRectF visible = visibleContentRect();
        const double top = adjustedContentInset().top;
        const double bottom = adjustedContentInset().bottom;
        double y = contentOffset().y();
        switch (position) {
        case TableViewScrollPosition::Top:
            y = row.top() - top;
            break;
        case TableViewScrollPosition::Middle:
            // Centres the row in the area between the insets. With height 600, a top inset of 50
            // and the row's centre at 1020, y is 1020 - 275 - 50 = 695, which puts the centre 325
            // below the table's top edge.
            y = row.center().y() - (height() - top - bottom) / 2 - top;
            break;
        case TableViewScrollPosition::Bottom:
            y = row.bottom() - height() + bottom;
            break;
        case TableViewScrollPosition::None:
            // Only as far as needed to bring the row into sight.
            if (row.top() < visible.top() + top)
                y = row.top() - top;
            else if (row.bottom() > visible.bottom() - bottom)
                y = row.bottom() - height() + bottom;
            break;
        }
        // Near the ends the row can't reach the wanted place, since the offset stays within the
        // content's limits.
        y = std::clamp(y, minimumContentOffset().y(), maximumContentOffset().y());
        setContentOffset(QPointF(contentOffset().x(), y), animated);
        // An unchanged rect means nothing above the row was measured anew, so the aim holds.
        if (animated || rectForRowAtIndexPath(indexPath) == row)
            break;
    }
}

void TableView::contentOffsetChanged()
{
    // Runs on scrolling, so the counts stay loaded and only rows coming into sight cost a new
    // cell. An offset change made by a pass itself just asks for another.
    layoutContent();
}

// True takes the drag for the table. Sideways must outweigh vertical, so a move of exactly (-10,
// 10) is refused. A leftward drag opens a row if the data source allows editing it and its style
// is Delete, which is also the style without a delegate.
bool TableView::claimDrag(QPointF pressContentPoint, QPointF delta)
{
    if (std::abs(delta.x()) <= std::abs(delta.y()))
        return false;
    if (m_editingRow) {
        // Any sideways move on an open row closes it; none scrolls.
        if (delta.x() > 0)
            endEditingRow();
        return true;
    }
    if (delta.x() >= 0 || !m_dataSource)
        return false;
    const std::optional<IndexPath> row = indexPathForRowAtPoint(pressContentPoint);
    if (!row || !m_dataSource->canEditRowAtIndexPath(this, *row))
        return false;
    const TableViewCellEditingStyle style = m_tableDelegate
        ? m_tableDelegate->editingStyleForRowAtIndexPath(this, *row)
        : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete)
        return false;
    beginEditingRow(*row);
    return true;
}

void TableView::draggingBegan()
{
    // Once a real drag starts the open row closes, so its button doesn't scroll along with it.
    endEditingRow();
}

void TableView::tapped(QPointF contentPoint)
{
    if (m_editingRow) {
        // A tap anywhere closes the open row instead of selecting.
        endEditingRow();
        return;
    }
    if (!m_allowsSelection)
        return;
    if (const std::optional<IndexPath> row = indexPathForRowAtPoint(contentPoint))
        userSelect(*row);
}

QPushButton *TableView::deleteConfirmationButton() const
{
    // The button is kept hidden between uses, so whether a row is open decides the answer.
    return m_editingRow ? m_deleteButton : nullptr;
}

void TableView::beginEditingRow(const IndexPath &indexPath)
{
    // One button serves the whole table, so at most one row is open at a time.
    endEditingRow();
    if (m_tableDelegate)
        m_tableDelegate->willBeginEditingRowAtIndexPath(this, indexPath);
    if (!m_deleteButton) {
        m_deleteButton = new QPushButton(contentView());
        m_deleteButton->setObjectName(QStringLiteral("deleteConfirmationButton"));
        m_deleteButton->setStyleSheet(QStringLiteral(
            "QPushButton { background-color: rgb(255, 59, 48); color: white; border: none; }"));
        connect(m_deleteButton, &QPushButton::clicked, this, &TableView::commitDelete);
    }
    const QString title = m_tableDelegate ? m_tableDelegate->titleForDeleteConfirmationButton(this, indexPath)
                                          : QStringLiteral("Delete");
    m_deleteButton->setText(title);
    // Text and row are set before the geometry is worked out: the button's width comes from its
    // text, and without an open row updateSwipeGeometry returns at once.
    m_editingRow = indexPath;
    updateSwipeGeometry();
    m_deleteButton->show();
}

void TableView::endEditingRow()
{
    if (!m_editingRow)
        return;
    const IndexPath indexPath = *m_editingRow;
    // Cleared before the delegate is told, so a callback that reloads and comes back here finds no
    // open row and the delegate hears of the end once.
    m_editingRow.reset();
    takeFocusFromTheDeleteButton(indexPath);
    m_deleteButton->hide();
    if (TableViewCell *cell = m_visibleCells.value(indexPath, nullptr))
        cell->setSwipeOffset(0);
    if (m_tableDelegate)
        m_tableDelegate->didEndEditingRowAtIndexPath(this, indexPath);
}

void TableView::commitDelete()
{
    if (!m_editingRow)
        return;
    const IndexPath indexPath = *m_editingRow;
    // As in endEditingRow, and vital here: the data source will usually delete the row in the
    // commit below, and the reload that follows would otherwise close the row a second time.
    m_editingRow.reset();
    takeFocusFromTheDeleteButton(indexPath);
    m_deleteButton->hide();
    if (TableViewCell *cell = m_visibleCells.value(indexPath, nullptr))
        cell->setSwipeOffset(0);
    // The table removes nothing itself; the data source deletes its data and then tells the table.
    // Afterwards the index path may name another row or none, so the cell was reset beforehand.
    if (m_dataSource)
        m_dataSource->commitEditingStyle(this, TableViewCellEditingStyle::Delete, indexPath);
    if (m_tableDelegate)
        m_tableDelegate->didEndEditingRowAtIndexPath(this, indexPath);
}

void TableView::updateSwipeGeometry()
{
    if (!m_editingRow || !m_deleteButton)
        return;
    const QRect row = toRect(rectForRowAtIndexPath(*m_editingRow));
    // The text gets 30 extra in width, with 74 as the least: a text 60 wide gives 90, one 40 wide
    // still 74.
    const int buttonWidth = std::max(kDeleteButtonMinimumWidth,
                                     m_deleteButton->fontMetrics().horizontalAdvance(m_deleteButton->text()) + 30);
    // QRect's right is the last pixel inside, hence the + 1. For a row 320 wide, right is 319 and
    // a button of 74 starts at 246.
    m_deleteButton->setGeometry(row.right() + 1 - buttonWidth, row.top(), buttonWidth, row.height());
    m_deleteButton->raise();
    if (TableViewCell *cell = m_visibleCells.value(*m_editingRow, nullptr))
        cell->setSwipeOffset(buttonWidth);
}

void TableView::paintEvent(QPaintEvent *)
{
    // A fully transparent colour paints nothing, so whatever lies behind the table shows through.
    if (m_backgroundColor.alpha() > 0)
        QPainter(this).fillRect(rect(), m_backgroundColor);
}

} // namespace platform::ui
