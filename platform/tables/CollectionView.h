#pragma once

#include "platform/tables/CollectionViewCell.h"
#include "platform/tables/CollectionViewFlowLayout.h"
#include "platform/tables/IndexPath.h"
#include "platform/tables/ScrollView.h"
#include "platform/tables/ScrollViewDelegate.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform::ui {

class CollectionView;

// Items of a CollectionView. An IndexPath's row is the item's index.
class CollectionViewDataSource
{
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView *) { return 1; }
    virtual int numberOfItemsInSection(CollectionView *collectionView, int section) = 0;
    // A cell taken from dequeueReusableCell, filled for the item.
    virtual CollectionViewCell *cellForItemAtIndexPath(CollectionView *collectionView,
                                                       const IndexPath &indexPath) = 0;
};

// Scroll events (ScrollViewDelegate) and the display of cells.
class CollectionViewDelegate : public ScrollViewDelegate
{
public:
    // A cell is about to come into sight for an item, already in its frame.
    virtual void willDisplayCell(CollectionView *collectionView, CollectionViewCell *cell,
                                 const IndexPath &indexPath) {}
};

// A scroll view of cells placed by a flow layout, with cells made by
// registered factories and reused by identifier: only the items in sight
// have cells. Cells are laid out when the offset or the layout changes, and
// after reloadData() on the next turn of the event loop or at
// layoutIfNeeded(). A delegate may scroll from willDisplayCell: the pass
// starts over at the new offset. A drag that starts on a cell's button
// scrolls (canCancelContentTouches is on). Main thread only.
class CollectionView : public ScrollView
{
    Q_OBJECT

public:
    using CellFactory = std::function<CollectionViewCell *()>;
    enum class ScrollPosition { Left, CenteredHorizontally, Right };

    // Takes the layout; a null layout means a default flow layout.
    explicit CollectionView(std::unique_ptr<CollectionViewFlowLayout> layout = nullptr, QWidget *parent = nullptr);
    ~CollectionView() override;

    CollectionViewFlowLayout *collectionViewLayout() const { return m_layout.get(); }

    // Neither is owned; clear them before they die. The delegate also
    // receives the scroll events.
    void setDataSource(CollectionViewDataSource *dataSource);
    CollectionViewDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(CollectionViewDelegate *delegate);
    CollectionViewDelegate *delegate() const { return m_collectionDelegate; }

    // A later registration under the same identifier replaces the factory.
    void registerCell(const QString &reuseIdentifier, CellFactory factory);
    // A cell of that identifier from the reuse queue, or a new one from the
    // factory; nullptr for an identifier never registered.
    CollectionViewCell *dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath);

    // Asks the data source afresh: every cell goes back to the reuse queue
    // and the items in sight get cells at the next layout.
    void reloadData();
    void layoutIfNeeded();

    int numberOfSections() const { return m_itemCounts.size(); }
    int numberOfItemsInSection(int section) const;

    // Cells and items in sight, in index order.
    QList<CollectionViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleItems() const;
    CollectionViewCell *cellForItemAtIndexPath(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell *cell) const;

    // Moves the content so the item stands at the position, kept within the
    // scrollable range.
    void scrollToItemAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated);

    // Called by the layout when its frames changed.
    void layoutChanged();

    // A carousel: the item in the middle is its current page.
    bool isCarousel() const override { return true; }
    QRectF currentPageRect() const override;

protected:
    void contentOffsetChanged() override;
    QPointF restingOffset(QPointF offset, QPointF velocity) const override;
    QPointF pageTurnTarget(int direction) const override;
    // A wheel or touchpad turn, either way round, is a flick in its
    // direction: the layout picks where it rests. Turns that come while the
    // content is still moving are ignored, so one turn moves once.
    void wheelEvent(QWheelEvent *event) override;

private:
    void scheduleLayout();
    void layoutCells();
    void enqueue(CollectionViewCell *cell);
    void updateContentSize();

    std::unique_ptr<CollectionViewFlowLayout> m_layout;
    CollectionViewDataSource *m_dataSource = nullptr;
    CollectionViewDelegate *m_collectionDelegate = nullptr;
    QHash<QString, CellFactory> m_factories;
    QHash<QString, QList<CollectionViewCell *>> m_reuseQueues;
    QMap<IndexPath, CollectionViewCell *> m_visibleCells;
    QList<int> m_itemCounts;
    bool m_needsReload = true;
    bool m_layoutScheduled = false;
    bool m_layingOut = false;
    bool m_layoutAgain = false;
};

} // namespace platform::ui
