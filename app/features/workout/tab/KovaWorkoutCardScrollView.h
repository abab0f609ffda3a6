#pragma once

#include "platform/tables/ScrollViewDelegate.h"

#include <QList>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class KovaWorkoutCardView;
class WorkoutItem;

namespace platform::ui {
class ScrollView;
}

// The paged strip of the 28 workout cards (0 to 26 the plan, 27 the free
// run): one card per page, the page narrower than the strip so that the
// neighbouring cards show at both sides. The scroll view spans the whole
// strip (a widget draws only inside its parent) and pages by the page
// width; card i is centred when the content offset is i page widths. A drag
// moves the cards only when it begins on a card (a neighbour included), not
// in the gaps between them. The page a swipe comes to rest on, a tap on a
// neighbour card and a card button of a neighbour make that card current;
// a change of the current page is reported through the select block.
// Main thread only.
class KovaWorkoutCardScrollView : public QWidget, public platform::ui::ScrollViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kCardCount = 28;
    static constexpr int kSpace = 10; // half the gap between two cards

    explicit KovaWorkoutCardScrollView(const QRect &frame, QWidget *parent = nullptr);
    ~KovaWorkoutCardScrollView() override;

    // Set the blocks before the page size: the cards take them when built.
    void setSelectBlock(std::function<void(qint64)> block) { m_selectBlock = std::move(block); }
    void setStartBlock(std::function<void()> block) { m_startBlock = std::move(block); }
    void setShowDetailBlock(std::function<void()> block) { m_showDetailBlock = std::move(block); }
    // Sets the page; the first call builds the 28 cards, later ones lay
    // them out to the new page, the current card kept in the middle.
    void setCurrentPageSize(QSizeF size);
    QSizeF currentPageSize() const { return m_currentPageSize; }
    // Each card's item, colours and done state (from the log store).
    void setWorkoutItems(const QList<std::shared_ptr<WorkoutItem>> &items);
    // A new index is stored, reported and scrolled to (animated).
    void setCurrentPageIndex(qint64 index);
    qint64 currentPageIndex() const { return m_currentPageIndex; }

    const QList<KovaWorkoutCardView *> &cardViewsArray() const { return m_cardViewsArray; }
    platform::ui::ScrollView *scrollerView() const { return m_scrollerView; }
    // The card under a point of the strip, or null (gaps, ends).
    KovaWorkoutCardView *cardAt(QPointF stripPoint) const;

    // ScrollViewDelegate
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView *scrollView) override;

protected:
    // The strip follows its new width: the scroll view spans it and the
    // neighbours show at both sides.
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPages();
    KovaWorkoutCardView *cardAtContentPoint(QPointF contentPoint) const;
    // Builds the cards in view at `offset` and the pages either side.
    void buildCardsNear(double offset);
    // The card's button acts for the card: it becomes current first.
    std::function<void()> actingFor(int index, const std::function<void()> &block);

    platform::ui::ScrollView *m_scrollerView = nullptr;
    QList<KovaWorkoutCardView *> m_cardViewsArray;
    QList<std::shared_ptr<WorkoutItem>> m_workoutItems;
    QSizeF m_currentPageSize;
    qint64 m_currentPageIndex = 0;
    std::function<void(qint64)> m_selectBlock;
    std::function<void()> m_startBlock;
    std::function<void()> m_showDetailBlock;
};
