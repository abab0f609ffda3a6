/*
 * Adds pull-to-refresh at the top of a table and a changing footer at the bottom, leaving the
 * loading itself to the delegate. The refresh control reports a pull through refresh(), and the
 * owner ends it with endRefreshing(). As cells come on screen, willDisplayCell() asks the delegate
 * whether more can be loaded and shows the loading strip, the end-of-list text or no footer. The
 * owner calls setupLoadMore() beforehand to have a strip to show, and endLoadMore() when a page is
 * done.
 */
#include "app/screenkit/widgets/RefreshTableView.h"

#include "app/screenkit/global/ParentSizeFollower.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "app/screenkit/widgets/LoadingMoreView.h"
#include "app/screenkit/widgets/RefreshTableViewDelegate.h"

#include "platform/tables/RefreshControl.h"
#include "platform/views/FontMetrics.h"

#include <QPainter>
#include <QTextLayout>

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

const QColor kRefreshTintColor(30, 76, 119);
const QColor kFooterTextColor(255, 255, 255, 191); // white at alpha 0.75
constexpr int kFooterLabelMargin = 12;
constexpr double kFooterFontSize = 14;
constexpr int kFooterMaximumLines = 2;

// A centred plain-text label of at most two lines; text that needs more ends
// the second line with an ellipsis.
class EndOfListLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetricsF metrics(font());
        QTextLayout layout(text(), font());
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line's start and length are read, since it decides
            // where the text breaks.
            line.setLineWidth(width());
            // True once one line is stored, so this is the second. It is cut from the remaining
            // text and not from this line alone, so the ellipsis appears only when the rest does
            // not fit.
            if (lines.size() == kFooterMaximumLines - 1) {
                // The last line allowed takes the rest of the text.
                lines << metrics.elidedText(text().mid(line.textStart()).simplified(), Qt::ElideRight, width());
                break;
            }
            lines << text().mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        const double lineHeight = metrics.lineSpacing();
        // Centres the block of lines: two lines of 17 in a height of 44 start at y = 5.
        double y = (height() - lineHeight * lines.size()) / 2;
        for (const QString &line : lines) {
            painter.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line);
            y += lineHeight;
        }
    }
};

} // namespace

RefreshTableView::RefreshTableView(platform::ui::TableViewStyle style, QWidget *parent)
    : KeyboardAvoidingTableView(style, parent)
{
    setupRefreshControl();
}

RefreshTableView::~RefreshTableView() = default;

// Null when no delegate is set or when it does not implement the refresh interface; the callers
// then skip their delegate calls.
RefreshTableViewDelegate *RefreshTableView::refreshDelegate() const
{
    return dynamic_cast<RefreshTableViewDelegate *>(delegate());
}

void RefreshTableView::setupRefreshControl()
{
    if (m_topRefreshControl)
        return;
    m_refreshEnabled = true;
    auto *control = new platform::ui::RefreshControl;
    control->setTintColor(kRefreshTintColor);
    connect(control, &platform::ui::RefreshControl::valueChanged, this, &RefreshTableView::refresh);
    m_topRefreshControl = control;
    setRefreshControl(control);
}

// The control stays in m_topRefreshControl while detached, so enabling can attach the same one
// again. Disabling removes only this control, not another one set on the table. The flag also
// stops willDisplayCell() from changing the footer.
void RefreshTableView::setRefreshEnabled(bool enabled)
{
    m_refreshEnabled = enabled;
    if (!m_topRefreshControl)
        return;
    if (enabled && refreshControl() != m_topRefreshControl)
        setRefreshControl(m_topRefreshControl);
    else if (!enabled && refreshControl() == m_topRefreshControl)
        setRefreshControl(nullptr);
}

void RefreshTableView::refresh()
{
    if (!m_refreshEnabled)
        return;
    if (RefreshTableViewDelegate *delegate = refreshDelegate())
        delegate->tableViewDidBeginToRefresh(this);
}

void RefreshTableView::beginRefreshing()
{
    if (!m_refreshEnabled || !m_topRefreshControl)
        return;
    m_isRefreshing = true;
    m_topRefreshControl->beginRefreshing();
    // A negative offset scrolls above the first row by the control's height, so a control 60 high
    // is revealed at y = -60.
    setContentOffset(QPointF(0, -m_topRefreshControl->height()));
    m_topRefreshControl->setHidden(false);
}

// Does not look at m_refreshEnabled, so a refresh that was running when refreshing was disabled
// can still be ended.
void RefreshTableView::endRefreshing()
{
    if (m_topRefreshControl)
        m_topRefreshControl->endRefreshing();
    m_isRefreshing = false;
}

// Builds the strip once; later calls return early. The delegate should be set first, because its
// height is asked for only here, and a fraction is cut off: 44.9 becomes 44. Without a height from
// the delegate the strip keeps its own.
void RefreshTableView::setupLoadMore()
{
    if (m_loadingView)
        return;
    // Has to come before the lookup, which finds the interface by this name.
    LoadingMoreView::registerNib();
    auto *view = static_cast<LoadingMoreView *>(
        ViewGlobal::firstViewFromNib(LoadingMoreView::kNibName, &LoadingMoreView::staticMetaObject, this));
    if (!view)
        return;
    // Kept by the table, out of sight, until it becomes the footer.
    view->setParent(this);
    view->hide();
    if (RefreshTableViewDelegate *delegate = refreshDelegate()) {
        if (const std::optional<double> height = delegate->heightForLoadMore(this))
            view->setFixedHeight(static_cast<int>(*height));
    }
    m_loadingView = view;
}

void RefreshTableView::endLoadMore()
{
    setTableFooterView(nullptr);
    m_isLoadingMore = false;
}

// Updates a label that already exists; otherwise the text waits for ensureFooterStringView(). The
// choice between this footer and none is made in willDisplayCell(), so changing to or from an
// empty text shows there at the next cell.
void RefreshTableView::setFooterString(const QString &footerString)
{
    m_footerString = footerString;
    if (m_footerLabel)
        m_footerLabel->setText(footerString);
}

void RefreshTableView::ensureFooterStringView()
{
    if (m_footerStringView)
        return;
    auto *view = new QWidget(this);
    view->hide();
    view->resize(width(), kFooterStringViewHeight);
    auto *label = new EndOfListLabel(view);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(platform::ui::BundledFont::systemFont(kFooterFontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kFooterTextColor);
    label->setPalette(palette);
    label->setText(m_footerString);
    // The label follows the view's width, as the footer follows the table's.
    ParentSizeFollower::install(label, [](QWidget *child, const QSize &size) {
        // Keeps 12 at each side: a footer 320 wide gives the label 296.
        child->setGeometry(kFooterLabelMargin, 0, size.width() - 2 * kFooterLabelMargin, size.height());
    });
    m_footerStringView = view;
    m_footerLabel = label;
}

void RefreshTableView::willDisplayCell(TableView *tableView, TableViewCell *cell, const IndexPath &indexPath)
{
    RefreshTableViewDelegate *delegate = refreshDelegate();
    if (!delegate || !m_refreshEnabled)
        return;
    // The answer has three cases: no value leaves the footer as it is, true means more pages
    // exist, and false means the list has ended.
    const std::optional<bool> shouldDisplay = delegate->shouldDisplayLoadMore(this);
    if (!shouldDisplay)
        return;
    if (*shouldDisplay) {
        // With two sections and five rows in the last, only section 1, row 4 starts loading.
        const int lastSection = numberOfSections() - 1;
        const bool lastRow = indexPath.section == lastSection
            && indexPath.row == numberOfRowsInSection(lastSection) - 1;
        if (lastRow) {
            setTableFooterView(m_loadingView);
            // Footer and flag are set before the delegate is told, so a delegate that calls
            // endLoadMore() at once has the last word on both.
            m_isLoadingMore = true;
            delegate->tableViewDidBeginToLoadMore(this);
        } else if (!m_isLoadingMore) {
            // Other rows clear the footer only while nothing is loading; otherwise scrolling back
            // up would remove the strip in the middle of a load.
            setTableFooterView(nullptr);
        }
        return;
    }
    if (m_footerString.isEmpty()) {
        setTableFooterView(nullptr);
        return;
    }
    ensureFooterStringView();
    setTableFooterView(m_footerStringView);
}
