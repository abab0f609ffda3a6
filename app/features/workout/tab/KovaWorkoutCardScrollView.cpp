/*
 * Lays 28 cards side by side in a paging scroll view and keeps one of them current. The first
 * setCurrentPageSize makes the cards as empty shells, so it has to come before setWorkoutItems,
 * which hands items to existing cards only. Taps, card buttons and swipes that come to rest end in
 * setCurrentPageIndex, which stores, reports and scrolls. The scroll callback passes the offset to
 * buildCardsNear, which fills in the shells that come close.
 */
#include "app/features/workout/tab/KovaWorkoutCardScrollView.h"

#include "app/services/plan/WorkoutItem.h"
#include "app/features/workout/tab/KovaWorkoutCardView.h"
#include "app/features/workout/tab/CompletedWorkoutDays.h"
#include "platform/tables/ScrollView.h"
#include "platform/views/ViewTag.h"

#include <QPointer>

#include <cmath>

namespace {

// The card strip's scroll view: a tap on a card (outside its buttons)
// makes that card current.
class CardScroller : public platform::ui::ScrollView
{
public:
    CardScroller(QWidget *parent, std::function<void(QPointF)> onTap)
        : ScrollView(parent), m_onTap(std::move(onTap))
    {
    }

protected:
    void tapped(QPointF contentPoint) override { m_onTap(contentPoint); }

private:
    std::function<void(QPointF)> m_onTap;
};

} // namespace

KovaWorkoutCardScrollView::KovaWorkoutCardScrollView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_currentPageSize(frame.size())
{
    setGeometry(frame);
    m_scrollerView = new CardScroller(this, [this](QPointF point) {
        if (KovaWorkoutCardView *card = cardAtContentPoint(point))
            setCurrentPageIndex(platform::ui::ViewTag::tag(card));
    });
    m_scrollerView->setGeometry(rect());
    m_scrollerView->setPagingEnabled(true);
    m_scrollerView->setShowsHorizontalScrollIndicator(false);
    m_scrollerView->setCanCancelContentTouches(true);
    m_scrollerView->setDelegate(this);
    m_scrollerView->setDragStartFilter([this](QPointF point) { return cardAtContentPoint(point) != nullptr; });
}

KovaWorkoutCardScrollView::~KovaWorkoutCardScrollView()
{
    // The scroll view is a child widget, deleted by the QWidget base after this class's own part
    // is gone; without the reset it could still call a delegate that no longer exists.
    m_scrollerView->setDelegate(nullptr);
}

std::function<void()> KovaWorkoutCardScrollView::actingFor(int index, const std::function<void()> &block)
{
    // The block is copied into the wrapper, so a block set later reaches a card only when it is
    // wrapped again. The guarded pointer turns a call after the strip's end into nothing.
    QPointer<KovaWorkoutCardScrollView> self(this);
    return [self, index, block] {
        if (!self)
            return;
        self->setCurrentPageIndex(index);
        if (block)
            block();
    };
}

void KovaWorkoutCardScrollView::setCurrentPageSize(QSizeF size)
{
    m_currentPageSize = size;
    if (m_cardViewsArray.isEmpty()) {
        for (int i = 0; i < kCardCount; ++i) {
            auto *card = new KovaWorkoutCardView(QRect(), m_scrollerView->contentView());
            platform::ui::ViewTag::setTag(card, i);
            // Tag and free-run flag are set before the card can be built, because building picks
            // its texts and picture by them.
            card->setIsFreeRun(i == kCardCount - 1);
            card->setStartBlock(actingFor(i, m_startBlock));
            card->setShowDetailBlock(actingFor(i, m_showDetailBlock));
            card->show();
            m_cardViewsArray << card;
        }
    }
    layoutPages();
}

void KovaWorkoutCardScrollView::layoutPages()
{
    const QSizeF size = m_currentPageSize;
    const double page = size.width();
    const double inset = (width() - page) / 2.0; // room for the neighbours
    m_scrollerView->setGeometry(rect());
    m_scrollerView->setPageSize(size);
    // Example: a strip 320 wide with pages of 248 has an inset of 36 and a content width of 28 *
    // 248 + 72 = 7016. The largest offset is then 7016 - 320 = 6696 = 27 * 248, so the last card
    // can be centred too.
    m_scrollerView->setContentSize(QSizeF(kCardCount * page + 2 * inset, size.height()));
    for (int i = 0; i < m_cardViewsArray.size(); ++i)
        m_cardViewsArray.at(i)->setGeometry(
            QRectF(inset + kSpace + i * page, 0, page - 2 * kSpace, size.height()).toRect());
    // The current card stays in the middle.
    m_scrollerView->setContentOffset(QPointF(page * double(std::max<qint64>(0, m_currentPageIndex)), 0), false);
    // Called directly rather than left to the scroll callback, since at page 0 the offset may not
    // have moved at all.
    buildCardsNear(m_scrollerView->contentOffset().x());
}

void KovaWorkoutCardScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_cardViewsArray.isEmpty())
        layoutPages();
}

void KovaWorkoutCardScrollView::buildCardsNear(double offset)
{
    // A card's views are made when it comes within a page of the screen,
    // so the strip appears without building all 28 cards first.
    const double page = m_currentPageSize.width();
    // With offset 0, pages of 248 and a strip of 320 this spans -248 to 568, which touches cards
    // 0, 1 and 2.
    const QRectF near(offset - page, 0, width() + 2 * page, height());
    for (KovaWorkoutCardView *card : std::as_const(m_cardViewsArray)) {
        if (!card->isBuilt() && near.intersects(QRectF(card->geometry())))
            card->ensureBuilt();
    }
}

void KovaWorkoutCardScrollView::scrollViewDidScroll(platform::ui::ScrollView *scrollView)
{
    buildCardsNear(scrollView->contentOffset().x());
}

void KovaWorkoutCardScrollView::setWorkoutItems(const QList<std::shared_ptr<WorkoutItem>> &items)
{
    m_workoutItems = items;
    const QSet<int> done = CompletedWorkoutDays::indexes();
    // The shorter list sets the limit: surplus items find no card, and surplus cards keep what
    // they show.
    const qsizetype count = std::min<qsizetype>(items.size(), m_cardViewsArray.size());
    for (qsizetype i = 0; i < count; ++i) {
        KovaWorkoutCardView *card = m_cardViewsArray.at(i);
        card->setStartBlock(actingFor(int(i), m_startBlock));
        card->setItem(items.at(i));
        card->changeTrainerColor();
        card->setStyle(done.contains(int(i)) ? 1 : 0);
    }
}

void KovaWorkoutCardScrollView::setCurrentPageIndex(qint64 index)
{
    // Stops the echo when the select block leads back here with the same index; for that the index
    // is stored before the block runs.
    if (index == m_currentPageIndex)
        return;
    m_currentPageIndex = index;
    if (m_selectBlock)
        m_selectBlock(index);
    const double target = m_currentPageSize.width() * double(index);
    // The target's cards are built before the animation starts, so they are ready on arrival;
    // those passed on the way are built as the scroll reports them.
    buildCardsNear(target);
    m_scrollerView->setContentOffset(QPointF(target, 0), true);
}

void KovaWorkoutCardScrollView::scrollViewDidEndDecelerating(platform::ui::ScrollView *scrollView)
{
    const double page = m_currentPageSize.width();
    if (page <= 0)
        return;
    // Rounds to the nearest page: with pages of 248, offset 370 gives 1 and 372 gives 2.
    // Truncation keeps a slight pull past the left end, such as -200, at page 0 where rounding
    // down would give -1.
    setCurrentPageIndex(qint64(std::trunc((scrollView->contentOffset().x() + page / 2.0) / page)));
}

KovaWorkoutCardView *KovaWorkoutCardScrollView::cardAtContentPoint(QPointF contentPoint) const
{
    for (KovaWorkoutCardView *card : m_cardViewsArray) {
        if (QRectF(card->geometry()).contains(contentPoint))
            return card;
    }
    return nullptr;
}

KovaWorkoutCardView *KovaWorkoutCardScrollView::cardAt(QPointF stripPoint) const
{
    // The scroll view starts at the strip's origin, so adding the offset is enough to get content
    // coordinates.
    return cardAtContentPoint(stripPoint + m_scrollerView->contentOffset());
}
