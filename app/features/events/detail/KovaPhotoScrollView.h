#pragma once

#include "app/services/events/KovaEvent.h"

#include "platform/tables/ScrollViewDelegate.h"
#include "platform/views/View.h"

#include <QList>
#include <QPointer>

#include <memory>

class QLabel;
namespace platform::ui {
class ImageView;
class PageControl;
class ScrollView;
}

// The detail page's photo strip: one page per photo, each loaded from its
// web address (http(s) only) through the shared picture cache, aspect-fit
// over a gradient that darkens its lower half (a frame says "Loading
// photo…" until its photo shows, "Photo not available" when it cannot);
// an index label ("2 of 5") and page dots that page on a tap. No photos:
// height 0 and hidden.
class KovaPhotoScrollView : public platform::ui::View, public platform::ui::ScrollViewDelegate
{
    Q_OBJECT
public:
    explicit KovaPhotoScrollView(QWidget *parent = nullptr);
    ~KovaPhotoScrollView() override;

    const QList<std::shared_ptr<KovaAssetImages>> &assetImages() const { return m_assetImages; }
    void setAssetImages(const QList<std::shared_ptr<KovaAssetImages>> &assetImages);

    void didClickPageControl();
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    // "<index + 1> of <count>".
    void setIndexLabelWithIndex(int index);

    QLabel *indexLabel() const { return m_indexLabel; }
    platform::ui::ScrollView *scrollView() const { return m_scrollView; }
    platform::ui::PageControl *pageControl() const { return m_pageControl; }
    QList<platform::ui::ImageView *> photoViews() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPages();
    void placeIndexLabel();

    QList<std::shared_ptr<KovaAssetImages>> m_assetImages;
    platform::ui::ScrollView *m_scrollView = nullptr;
    platform::ui::PageControl *m_pageControl = nullptr;
    QLabel *m_indexLabel = nullptr;
    QList<QPointer<platform::ui::ImageView>> m_photoViews;
    QList<QPointer<platform::ui::View>> m_shades;
    // Each page's "Loading photo…" or "Photo not available", hidden once
    // its photo shows.
    QList<QPointer<QLabel>> m_statuses;
};
