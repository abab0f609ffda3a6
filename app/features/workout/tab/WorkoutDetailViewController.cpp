/*
 * Lays a workout preview over the key window and fills its table from a WorkoutDetailsModel.
 * showDetailForWorkout attaches the view, builds the model, places the card and reloads the table,
 * then queues fitCard for the next turn of the main loop. fitCard picks the card's height, lays it
 * out again and draws the repeat bracket from the real positions of the cells. Row count, content
 * and height all rest on firstBlockRow, so they agree on which step a row stands for. The card's
 * geometry is kept in members that layoutCard turns into widget rectangles, so change those first
 * and call it afterwards.
 */
#include "app/features/workout/tab/WorkoutDetailViewController.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "app/screenkit/widgets/EscapeCloses.h"
#include "app/screenkit/widgets/TapTargetAccessible.h"
#include "app/base/foundation/ReadableColor.h"

#include "app/services/Global.h"
#include "app/services/plan/AppData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/features/workout/tab/WorkoutDetailTableViewCell.h"
#include "app/features/workout/tab/WorkoutDetailsModel.h"
#include "app/services/AppContext.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/ViewGlobal.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/tables/ScrollIndicatorFlash.h"
#include "platform/tables/TableView.h"
#include "platform/ui/Window.h"
#include "platform/views/Button.h"
#include "platform/views/CoveredFocus.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/View.h"
#include "platform/views/ViewTag.h"

#include <QLabel>

#include <algorithm>

using platform::ui::BundledFont;

namespace {

const QColor kBracketGrey(216, 216, 216);
const QColor kBracketText(51, 51, 51);
// The highest index showDetailForWorkout accepts, so 0 to 27 pass.
constexpr quint64 kLastIndex = 27;

// The size the card's proportions are taken from; the design size stands in while there is no key
// window.
QSizeF mainScreenSize()
{
    if (const auto *window = platform::ui::Window::keyWindow())
        return window->size();
    return platform::ui::Window::designSize();
}

// Sizes the label to its text, rounded up so that a fractional width does not cut the last glyph.
// The tag is how drawRepeatBracket finds the label again to remove it.
QLabel *bracketLabel(QWidget *parent, const QString &text, double size, int tag)
{
    QLabel *label = ScreenLabel::make(parent, {.font = BundledFont::systemFont(size), .colour = kBracketText}, text);
    const QSizeF fit = platform::ui::FontMetrics::sizeOfText(text, label->font());
    label->resize(qCeil(fit.width()), qCeil(fit.height()));
    platform::ui::ViewTag::setTag(label, tag);
    return label;
}

} // namespace

WorkoutDetailViewController::WorkoutDetailViewController() = default;

WorkoutDetailViewController::~WorkoutDetailViewController()
{
    *m_alive = false;
    // The table holds plain pointers to this object as data source and delegate. They are cleared
    // here so that it cannot call back into a half-destroyed controller while the views are torn
    // down.
    if (m_exercisesTableView) {
        m_exercisesTableView->setDataSource(nullptr);
        m_exercisesTableView->setDelegate(nullptr);
    }
}

void WorkoutDetailViewController::viewDidLoad()
{
    const QSizeF screen = mainScreenSize();
    m_cardTopPartHeight = 64;
    // On a 320 x 568 window this gives a bottom part of 80, a table of at most 392 - 64 - 80 = 248
    // and a card of at least 255, the same numbers the members start with. They are worked out
    // once, when the view loads.
    m_cardBottomPartHeight = screen.width() * 0.125 + 40;
    m_maxTableViewHeight = screen.height() * 392.0 / 568.0 - m_cardTopPartHeight - m_cardBottomPartHeight;
    m_minCardHeight = screen.width() * 255.0 / 320.0;

    QWidget *root = view();
    m_dimView = new platform::ui::View(root);
    static_cast<platform::ui::View *>(m_dimView.data())->setBackgroundColor(QColor(0, 0, 0, 150));
    ViewGlobal::addTapAction(m_dimView, [this](platform::ui::GestureRecognizer &) { tapGestureRecongnized(); });
    // A tap beside the card closes the preview, as OK does.
    TapTargetAccessible::readAs(m_dimView, QAccessible::Button, [this] { tapGestureRecongnized(); });
    m_dimView->setAccessibleName(QStringLiteral("Close preview"));
    EscapeCloses::install(root, [this] { okayBtnClicked(); });

    // The card is a sibling of the dim view, not its child, and is made later, so it lies above it
    // and outside its tap area.
    m_cardView = new platform::ui::View(root);
    m_cardView->setBackgroundColor(Qt::white);
    m_cardView->setCornerRadius(10);
    m_cardView->setClipsToBounds(true);

    m_titleLabel = new QLabel(m_cardView);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(BundledFont::systemFont(16, QFont::Medium));
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(49, 55, 65));
    m_titleLabel->setPalette(palette);

    m_exercisesTableView = new platform::ui::TableView(platform::ui::TableViewStyle::Plain, m_cardView);
    m_exercisesTableView->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    m_exercisesTableView->setAllowsSelection(false);
    m_exercisesTableView->setEstimatedRowHeight(50);
    m_exercisesTableView->registerCell(WorkoutDetailTableViewCell::kReuseIdentifier, [](const QString &identifier) {
        return new WorkoutDetailTableViewCell(identifier);
    });
    m_exercisesTableView->setDataSource(this);
    m_exercisesTableView->setDelegate(this);

    m_okayBtn = new platform::ui::Button(m_cardView);
    m_okayBtn->setTitle(QStringLiteral("OK"));
    m_okayBtn->setTitleFont(BundledFont::systemFont(16, QFont::Medium));
    const QSizeF okSize(screen.width() * 0.5, screen.width() * 0.125);
    // The size must be set before the background is made, because the image is drawn at the
    // button's current size.
    m_okayBtn->resize(okSize.toSize());
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    m_okayBtn->setBackgroundImage(
        ImageGlobal::imageWithColor(trainer ? trainer->highlightColor() : QColor(Qt::darkGreen), m_okayBtn->size()));
    // The title colour is adjusted against the highlight colour behind it. Without a current
    // trainer the button is white on dark green.
    m_okayBtn->setTitleColor(trainer ? ReadableColor::darkenedToRead(trainer->textColor(), trainer->highlightColor())
                                     : QColor(Qt::white));
    connect(m_okayBtn, &QAbstractButton::clicked, this, [this] { okayBtnClicked(); });
}

void WorkoutDetailViewController::viewDidLayoutSubviews()
{
    layoutCard();
}

bool WorkoutDetailViewController::isShowing() const
{
    // Checks for a loaded view first, so that merely asking does not create one. The parent
    // matters because closing detaches the view from the window.
    return isViewLoaded() && viewIfLoaded()->parentWidget() && viewIfLoaded()->isVisible();
}

void WorkoutDetailViewController::showDetailForWorkout(quint64 index, double cardOriginY, double width)
{
    // Must come before any widget member is used: the widgets are created in viewDidLoad, when the
    // view is first asked for.
    QWidget *root = view();
    if (auto *window = platform::ui::Window::keyWindow()) {
        // Reparenting hides a widget in Qt, hence the show() further down; it is skipped when the
        // overlay already sits in this window.
        if (root->parentWidget() != window)
            root->setParent(window);
        root->setGeometry(window->rect());
    }
    root->show();
    root->raise();
    // The card takes the keyboard at its OK, not the card covered below;
    // the place below is kept for its closing.
    platform::ui::CoveredFocus::remember(root);
    m_okayBtn->setFocus(Qt::OtherFocusReason);
    // The overlay is already up at this point, so a refused index still opens the preview, with
    // whatever it held before. The same goes for the return after the model check.
    if (index > kLastIndex)
        return;

    const auto appData = AppContext::shared().appData();
    const auto plan = appData ? appData->workoutData() : nullptr;
    const auto items = plan ? plan->workoutItems() : QList<std::shared_ptr<WorkoutItem>>{};
    // An index past the end of the plan, or a missing plan, gives a null workout, for which
    // initWithWorkout returns no model.
    const auto workout = qsizetype(index) < items.size() ? items.at(qsizetype(index)) : nullptr;
    auto model = WorkoutDetailsModel::initWithWorkout(workout);
    if (!model)
        return;
    m_detailModel = model;
    // workout cannot be null here, since a model is only made from an existing workout.
    m_titleLabel->setText(WorkoutDetailsModel::capitalised(workout->name()));
    // A workout card at y 100 and 300 wide gives a preview card at y 82 and 280 wide.
    m_cardTop = cardOriginY - 18;
    m_cardWidth = width - 20;
    // Uses the height of the previous preview, or the minimum height the first time, until fitCard
    // sets the new one.
    layoutCard();
    m_exercisesTableView->reloadData();

    // The card is fitted once the rows exist, on the next turn of the loop.
    std::weak_ptr<bool> alive = m_alive;
    // The controller may be destroyed before the block runs. The weak pointer then no longer
    // locks, and the false flag covers the time in which the destructor is still at work.
    platform::Dispatch::runOnMainThread([this, alive] {
        if (alive.lock() && *alive.lock())
            fitCard();
    });
}

void WorkoutDetailViewController::fitCard()
{
    if (!m_detailModel)
        return;
    // Counts the block plus two rows for warm-up and cool-down, even when there is no warm-up row.
    // With a limit of 248, a block of 3 gives 5 * 26 + 30 = 160 and fits, for a card of 160 + 64 +
    // 80 = 304. A block of 8 gives 290, so the card stops at 392 and the table scrolls.
    const double estimate = double(m_detailModel->repeatExercises().size() + 2) * kRowEstimate + 30;
    if (estimate <= m_maxTableViewHeight) {
        m_cardHeight = std::max(estimate + m_cardTopPartHeight + m_cardBottomPartHeight, m_minCardHeight);
        m_tableViewBottom = -20;
        m_exercisesTableView->setScrollEnabled(false);
    } else {
        m_cardHeight = m_maxTableViewHeight + m_cardTopPartHeight + m_cardBottomPartHeight;
        m_tableViewBottom = 0;
        m_exercisesTableView->setScrollEnabled(true);
    }
    layoutCard();
    const bool repeated = m_detailModel->repeatCount() > 1;
    // Brings the rows already on screen to the right duration width; rows made later get the same
    // flag in cellForRowAtIndexPath.
    for (platform::ui::TableViewCell *cell : m_exercisesTableView->visibleCells()) {
        if (auto *row = qobject_cast<WorkoutDetailTableViewCell *>(cell))
            row->updateConstraintsForRepeat(repeated);
    }
    // Comes after the layout and the width change, because the bracket is measured from where the
    // duration labels ended up.
    drawRepeatBracket();
    // A list longer than the card keeps a bar that tells it scrolls: its
    // cut last row alone reads as the end of the workout.
    platform::ui::ScrollIndicatorFlash::keep(m_exercisesTableView, m_exercisesTableView->isScrollEnabled());
}

void WorkoutDetailViewController::layoutCard()
{
    if (!m_cardView)
        return;
    QWidget *root = view();
    m_dimView->setGeometry(root->rect());
    // Until a preview has set a width, the card keeps 20 pt free on either side.
    const double cardWidth = m_cardWidth > 0 ? m_cardWidth : root->width() - 40;
    const double cardHeight = std::max(m_cardHeight, m_minCardHeight);
    m_cardView->setGeometry(QRectF((root->width() - cardWidth) / 2.0, m_cardTop, cardWidth, cardHeight).toRect());
    m_titleLabel->setGeometry(QRectF(10, 0, cardWidth - 20, m_cardTopPartHeight).toRect());
    // The table reaches 20 pt into the bottom part while it does not scroll
    // (a bottom constraint of -20), and ends at the bottom part when it does.
    const double tableHeight = cardHeight - m_cardTopPartHeight - m_cardBottomPartHeight - m_tableViewBottom;
    // A fitted card of 304 with parts of 64 and 80 gives a table of 304 - 64 - 80 + 20 = 180; a
    // scrolling card of 392 gives 248.
    m_exercisesTableView->setGeometry(QRectF(0, m_cardTopPartHeight, cardWidth, tableHeight).toRect());
    // Centred in the bottom part, then moved 10 pt down. The button's height is the bottom part
    // less 40, so its top is 30 pt into that part, 10 pt below the furthest reach of the table.
    m_okayBtn->move(qRound((cardWidth - m_okayBtn->width()) / 2.0),
                    qRound(cardHeight - m_cardBottomPartHeight / 2.0 - m_okayBtn->height() / 2.0 + 10));
    platform::ui::ViewStyle style = m_okayBtn->viewStyle();
    // A radius of half the height makes the ends of the button fully round.
    style.cornerRadius = m_okayBtn->height() / 2.0;
    style.clipsToBounds = true;
    m_okayBtn->setViewStyle(style);
    m_okayBtn->raise();
}

void WorkoutDetailViewController::drawRepeatBracket()
{
    QWidget *content = m_exercisesTableView->contentView();
    // The old bracket goes first, even if the new workout does not repeat, as it would otherwise
    // stay beside the new rows. Only direct children are searched, so equal tags inside a cell are
    // left alone.
    for (int tag : {kBracketLineTag, kBracketXTag, kBracketCountTag}) {
        for (QWidget *child : content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (platform::ui::ViewTag::tag(child) == tag)
                ViewGlobal::removeFromSuperview(child);
        }
    }
    if (!m_detailModel || m_detailModel->repeatCount() <= 1)
        return;
    const int firstRow = firstBlockRow();
    // The block is listed once, so the bracket spans one group: with a warm-up and a group of 3 it
    // runs from row 1 to row 3.
    const int lastRow = firstRow + int(m_detailModel->repeatExercises().size()) - 1;
    auto *firstCell = m_exercisesTableView->cellForRowAtIndexPath({0, firstRow});
    auto *lastCell = m_exercisesTableView->cellForRowAtIndexPath({0, lastRow});
    QWidget *first = firstCell ? platform::ui::ViewTag::viewWithTag(firstCell, WorkoutDetailTableViewCell::kBracketAnchorTag)
                               : nullptr;
    QWidget *last = lastCell ? platform::ui::ViewTag::viewWithTag(lastCell, WorkoutDetailTableViewCell::kBracketAnchorTag)
                             : nullptr;
    // Both ends are needed to measure the line, so no bracket is drawn when either cell or its
    // tagged label is not at hand.
    if (!first || !last)
        return;
    // The labels' positions are relative to their own cells; both are mapped to the content view,
    // where the bracket lives and scrolls with the rows.
    const QRect top(first->mapTo(content, QPoint(0, 0)), first->size());
    const QRect bottom(last->mapTo(content, QPoint(0, 0)), last->size());

    auto *line = new platform::ui::View(content);
    line->setBackgroundColor(kBracketGrey);
    platform::ui::ViewTag::setTag(line, kBracketLineTag);
    // Runs from the top of the first label to the bottom of the last. Labels 60 wide at x 200, the
    // first at y 40 and the last at y 92 with height 20, give a line at x 275 that is 72 high.
    line->setGeometry(top.x() + top.width() + 15, top.y(), 1, bottom.y() + bottom.height() - top.y());
    line->show();
    const double lineCentreY = line->y() + line->height() / 2.0;

    QLabel *x = bracketLabel(content, QStringLiteral("x"), 12, kBracketXTag);
    x->move(line->x() + line->width() + 11, qRound(lineCentreY - x->height() / 2.0));
    QLabel *count = bracketLabel(content, QString::number(m_detailModel->repeatCount()), 24, kBracketCountTag);
    // Centred on the "x", which is itself centred on the line, so the larger count shares its
    // middle and not its top.
    count->move(x->x() + x->width() + 4, qRound(x->y() + x->height() / 2.0 - count->height() / 2.0));
}

void WorkoutDetailViewController::okayBtnClicked()
{
    // viewIfLoaded keeps a close without a loaded view from creating one. The view is detached as
    // well as hidden, so the window no longer owns it and the next preview can attach it again.
    if (QWidget *root = viewIfLoaded()) {
        platform::ui::CoveredFocus::letGo(root);
        root->hide();
        root->setParent(nullptr);
        platform::ui::CoveredFocus::giveBack(root);
    }
}


void WorkoutDetailViewController::tapGestureRecongnized()
{
    okayBtnClicked();
}

int WorkoutDetailViewController::firstBlockRow() const
{
    return m_detailModel && m_detailModel->warmUpExercises() ? 1 : 0;
}

int WorkoutDetailViewController::numberOfRowsInSection(platform::ui::TableView *, int)
{
    if (!m_detailModel || m_detailModel->repeatCount() == 0)
        return 0;
    // Warm-up if any, the block once, and the cool-down: a warm-up and a group of 3 make 5 rows,
    // however often the group repeats.
    return firstBlockRow() + int(m_detailModel->repeatExercises().size()) + 1;
}

platform::ui::TableViewCell *WorkoutDetailViewController::cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                                              const platform::ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<WorkoutDetailTableViewCell *>(
        tableView->dequeueReusableCell(WorkoutDetailTableViewCell::kReuseIdentifier, indexPath));
    if (!cell)
        cell = new WorkoutDetailTableViewCell();
    const auto [step, type] = stepForRow(indexPath.row);
    cell->showExercise(step, type, m_detailModel && m_detailModel->repeatCount() > 1);
    return cell;
}

double WorkoutDetailViewController::heightForRowAtIndexPath(platform::ui::TableView *,
                                                           const platform::ui::IndexPath &indexPath)
{
    return WorkoutDetailTableViewCell::heightForType(stepForRow(indexPath.row).second);
}

// Maps a row to its step and row type. With a warm-up and a block of 3, row 0 is the warm-up, rows
// 1 to 3 are the block and row 4 the cool-down; without a warm-up the block starts at row 0 and
// row 3 is the cool-down.
std::pair<std::shared_ptr<ExerciseItem>, int> WorkoutDetailViewController::stepForRow(int row) const
{
    if (!m_detailModel)
        return {nullptr, WorkoutDetailTableViewCell::Middle};
    const QList<WorkoutDetailsModel::Step> block = m_detailModel->repeatExercises();
    const int first = firstBlockRow();
    if (first == 1 && row == 0)
        return {m_detailModel->warmUpExercises(), WorkoutDetailTableViewCell::First};
    if (row >= first + block.size())
        return {m_detailModel->coolDownExercises(), WorkoutDetailTableViewCell::Last};
    // value() gives a null step for an index outside the block instead of failing.
    return {block.value(row - first), WorkoutDetailTableViewCell::Middle};
}
