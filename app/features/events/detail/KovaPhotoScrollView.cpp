/*
 * Shows photos as side-by-side pages in a paging scroll view, with dots and a count kept in step
 * with it. setAssetImages() rebuilds the pages, and layoutPages() places them again on a resize.
 * Scrolling reaches scrollViewDidScroll(), which works out the page and updates dots and count; a
 * tap on the dots goes the other way, through didClickPageControl(), to the scroll offset. Photos,
 * shades and status labels share one index across three lists, and each shade and label is a child
 * of its photo.
 */
#include "app/features/events/detail/KovaPhotoScrollView.h"

#include "app/features/events/detail/EventDetailStyle.h"

#include "platform/tables/ScrollView.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/PageControl.h"
#include "platform/views/RemoteImageLoader.h"

#include <QLabel>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPageControlHeight = 20;
constexpr int kIndexLabelHeight = 18;
// Used both in the label's style sheet and in its measured width; the two must agree or the count
// is cut off.
constexpr int kIndexLabelPadding = 5;
// What a frame says until its photo shows, or when it cannot: never a
// blank frame. Grey on the page's white, 5.9:1.
const QString kPhotoLoading = QStringLiteral("Loading photo\u2026");
const QString kPhotoUnavailable = QStringLiteral("Photo not available");
const QColor kPhotoStatusColour(102, 102, 110);

QLabel *makePhotoStatus(QWidget *photo)
{
    auto *status = new QLabel(kPhotoLoading, photo);
    status->setObjectName(QStringLiteral("photoStatus"));
    status->setTextFormat(Qt::PlainText);
    status->setAlignment(Qt::AlignCenter);
    status->setFont(platform::ui::BundledFont::systemFont(14));
    QPalette palette = status->palette();
    palette.setColor(QPalette::WindowText, kPhotoStatusColour);
    status->setPalette(palette);
    return status;
}
} // namespace

KovaPhotoScrollView::KovaPhotoScrollView(QWidget *parent) : platform::ui::View(parent)
{
    m_scrollView = new platform::ui::ScrollView(this);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(this);

    m_indexLabel = new QLabel(this);
    m_indexLabel->setTextFormat(Qt::PlainText);
    m_indexLabel->setAlignment(Qt::AlignCenter);
    m_indexLabel->setFont(platform::ui::BundledFont::systemFont(12));
    // White on a dark backing that fits the count: it reads over any photo,
    // the lightest too (5.9:1).
    m_indexLabel->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: rgba(0, 0, 0, 153); border-radius: 4px; padding: 0 %1px; }")
                                    .arg(kIndexLabelPadding));

    m_pageControl = new platform::ui::PageControl(this);
    m_pageControl->addTarget(this, platform::ui::ControlEventValueChanged,
                             [this](platform::ui::Control &) { didClickPageControl(); });
}

KovaPhotoScrollView::~KovaPhotoScrollView()
{
    // The scroll view is a child widget, deleted only after this class's own part is gone, so it
    // must not keep a delegate pointer to it until then.
    m_scrollView->setDelegate(nullptr);
}

QList<platform::ui::ImageView *> KovaPhotoScrollView::photoViews() const
{
    QList<platform::ui::ImageView *> views;
    for (const auto &view : m_photoViews) {
        if (view)
            views << view;
    }
    return views;
}

void KovaPhotoScrollView::setAssetImages(const QList<std::shared_ptr<KovaAssetImages>> &assetImages)
{
    m_assetImages = assetImages;
    // Deleting a photo deletes its shade and status too. The QPointers in m_shades then read null,
    // which makes the second loop harmless for them.
    for (const auto &view : std::as_const(m_photoViews))
        delete view.data();
    for (const auto &shade : std::as_const(m_shades))
        delete shade.data();
    m_photoViews.clear();
    m_shades.clear();
    m_statuses.clear(); // went with their photos
    if (m_assetImages.isEmpty()) {
        resize(width(), 0);
        hide();
        return;
    }
    for (const auto &asset : std::as_const(m_assetImages)) {
        auto *photo = new platform::ui::ImageView(m_scrollView->contentView());
        photo->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
        photo->setBorder(1, EventDetailStyle::frameGrey());
        photo->setClipsToBounds(true);
        QLabel *status = makePhotoStatus(photo);
        // A load can end after its page was replaced, so the callback holds the label weakly and
        // does nothing once it is gone.
        const QPointer<QLabel> statusOf(status);
        const auto showOutcome = [statusOf](const platform::ui::Image &image, const std::optional<platform::Error> &error) {
            if (!statusOf)
                return;
            // An image hides the words and a failure changes them. A superseded request does
            // neither, since its outcome no longer speaks for this photo.
            if (!image.isNull())
                statusOf->hide();
            else if (!error || error->code != platform::ui::RemoteImageLoader::Superseded)
                statusOf->setText(kPhotoUnavailable);
        };
        // An empty entry still gets a page, so the count and the page positions match the list.
        if (asset)
            photo->setImageWithURL(QUrl(asset->imageUrlAdr, QUrl::StrictMode), platform::ui::Image(), showOutcome);
        else
            status->setText(kPhotoUnavailable);
        status->show();
        m_statuses << status;
        auto *shade = new platform::ui::View(photo);
        platform::ui::Gradient gradient;
        gradient.colors = {QColor(0, 0, 0, 0), QColor(0, 0, 0, 128), EventDetailStyle::white()};
        gradient.locations = {0.0, 0.5, 1.0};
        shade->setGradient(gradient);
        // The shade covers the lower half of the photo; without this it would take the touches
        // meant for what lies beneath.
        shade->setAttribute(Qt::WA_TransparentForMouseEvents);
        photo->show();
        shade->show();
        m_photoViews << photo;
        m_shades << shade;
    }
    // The page count has to be set before the index label, which reads its total from the page
    // control.
    m_pageControl->setNumberOfPages(int(m_assetImages.size()));
    m_pageControl->setCurrentPage(0);
    layoutPages();
    m_scrollView->setContentOffset(QPointF(0, 0));
    setIndexLabelWithIndex(0);
}

void KovaPhotoScrollView::scrollViewDidScroll(platform::ui::ScrollView *scrollView)
{
    const double pageWidth = scrollView->width();
    if (pageWidth <= 0)
        return;
    // Adding half a page makes the page change at the midpoint: at a width of 320, offset 150
    // gives 310 / 320, page 0, and offset 170 gives 330 / 320, page 1.
    const int page = int(std::floor((pageWidth / 2 + scrollView->contentOffset().x()) / pageWidth));
    m_pageControl->setCurrentPage(page);
    // The count follows the page the control holds, not the computed one, which is -1 when the
    // strip is pulled more than half a width before the first photo.
    setIndexLabelWithIndex(m_pageControl->currentPage());
}

void KovaPhotoScrollView::didClickPageControl()
{
    const int page = m_pageControl->currentPage();
    setIndexLabelWithIndex(page);
    // Page 2 of a strip 320 wide lies at x = 640.
    m_scrollView->setContentOffset(QPointF(double(m_scrollView->width()) * page, 0), true);
}

void KovaPhotoScrollView::setIndexLabelWithIndex(int index)
{
    m_indexLabel->setText(QStringLiteral("%1 of %2").arg(index + 1).arg(m_pageControl->numberOfPages()));
    placeIndexLabel();
}

// At the right, 10 points in, above the page dots; as wide as its count.
void KovaPhotoScrollView::placeIndexLabel()
{
    // A text 30 wide gives a label of 40; in a strip of 320 by 200 it sits at x = 270, y = 158.
    const int labelWidth =
        m_indexLabel->fontMetrics().horizontalAdvance(m_indexLabel->text()) + 2 * kIndexLabelPadding;
    m_indexLabel->setGeometry(width() - 10 - labelWidth, height() - kPageControlHeight - 4 - kIndexLabelHeight,
                              labelWidth, kIndexLabelHeight);
}

void KovaPhotoScrollView::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    layoutPages();
}

void KovaPhotoScrollView::layoutPages()
{
    const int w = width();
    const int h = height();
    m_scrollView->setGeometry(0, 0, w, h);
    for (qsizetype i = 0; i < m_photoViews.size(); ++i) {
        if (!m_photoViews.at(i))
            continue;
        // A photo that is gone leaves its slot empty; the others keep their places because x comes
        // from the index.
        m_photoViews.at(i)->setGeometry(int(w * i), 0, w, h);
        // The two halves add up for odd heights too: with h = 301 the shade starts at 150 and is
        // 151 high.
        if (m_shades.value(i))
            m_shades.at(i)->setGeometry(0, h / 2, w, h - h / 2);
        // Centred in this taller upper part, the words stay above the shade: with h = 200 the area
        // is 120 high and its middle is at 60, while the shade starts at 100.
        if (m_statuses.value(i))
            m_statuses.at(i)->setGeometry(0, 0, w, h / 2 + 20);
    }
    // The content is at least one page wide, and its height of 0 leaves nothing to scroll up or
    // down.
    m_scrollView->setContentSize(QSizeF(std::max<double>(w, double(w) * m_photoViews.size()), 0));
    m_pageControl->setGeometry(0, h - kPageControlHeight - 4, w, kPageControlHeight);
    placeIndexLabel();
    m_pageControl->raise();
    m_indexLabel->raise();
}
