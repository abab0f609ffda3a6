#pragma once

#include "platform/tables/CollectionViewCell.h"
#include "platform/tables/PagingScrollView.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace platform::ui {

class PagingCollectionView;

// The pages of a PagingCollectionView.
class PagingCollectionViewDataSource
{
public:
    virtual ~PagingCollectionViewDataSource() = default;
    virtual int numberOfPages(PagingCollectionView *view) = 0;
    // A cell taken from dequeueReusableCell, filled for the page.
    virtual CollectionViewCell *cellForPage(PagingCollectionView *view, int page) = 0;
};

class PagingCollectionViewDelegate
{
public:
    virtual ~PagingCollectionViewDelegate() = default;
    // A cell is about to come into sight for a page, already in its frame.
    // The delegate may scroll from here: the pass starts over at the new
    // offset.
    virtual void willDisplayCell(PagingCollectionView *view, CollectionViewCell *cell, int page) {}
};

// A horizontally paging strip of cells, one page of the view's size each,
// over PagingScrollView (drags and wheel turns rest on a page,
// currentPageChanged). Only pages in sight have cells: a cell that scrolls
// out of sight goes back to its reuse queue, and a page coming into sight
// takes a cell from the queue (or a new one from the registered factory)
// and is announced to the delegate. Cells are laid out at once when the
// offset, the size or the data change. Main thread only.
class PagingCollectionView : public PagingScrollView
{
    Q_OBJECT

public:
    using CellFactory = std::function<CollectionViewCell *()>;

    explicit PagingCollectionView(QWidget *parent = nullptr);
    ~PagingCollectionView() override;

    // Neither is owned; clear them before they die.
    void setDataSource(PagingCollectionViewDataSource *dataSource);
    void setCollectionDelegate(PagingCollectionViewDelegate *delegate) { m_collectionDelegate = delegate; }

    void registerCell(const QString &reuseIdentifier, CellFactory factory);
    // A cell of that identifier from the reuse queue (after its
    // prepareForReuse) or a new one; nullptr for an unknown identifier.
    CollectionViewCell *dequeueReusableCell(const QString &reuseIdentifier, int page);

    // Asks the data source afresh: every cell goes back to its queue and the
    // pages in sight get cells again.
    void reloadData();
    // Removes one page the data source no longer has: its cell goes back to
    // its queue, the later pages move one page to the left with their cells,
    // and the offset is kept within the pages left.
    void deletePage(int page);

    int pageCount() const { return m_pageCount; }
    // Cells in sight, by page.
    QList<CollectionViewCell *> visibleCells() const { return m_visibleCells.values(); }
    QList<int> pagesInSight() const { return m_visibleCells.keys(); }
    CollectionViewCell *cellForPage(int page) const { return m_visibleCells.value(page); }
    // Every cell made so far, in sight or queued.
    int cellsMade() const { return m_cellsMade; }

protected:
    void contentOffsetChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutCells();
    void enqueue(CollectionViewCell *cell);
    QRect frameForPage(int page) const;

    PagingCollectionViewDataSource *m_dataSource = nullptr;
    PagingCollectionViewDelegate *m_collectionDelegate = nullptr;
    QHash<QString, CellFactory> m_factories;
    QHash<QString, QList<CollectionViewCell *>> m_reuseQueues;
    QMap<int, CollectionViewCell *> m_visibleCells;
    int m_pageCount = 0;
    int m_cellsMade = 0;
    bool m_layingOut = false;
    bool m_layoutAgain = false;
};

} // namespace platform::ui
