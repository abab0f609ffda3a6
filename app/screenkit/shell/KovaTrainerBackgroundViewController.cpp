#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"

#include "app/screenkit/shell/ArtBehindText.h"
#include "app/services/coaching/TrainerManager.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"

#include <QHash>
#include <QWidget>

using platform::ui::ContentMode;
using platform::ui::Image;
using platform::ui::ImageView;

namespace {

constexpr int kTabBarHeight = 49;

ImageView *makeBackgroundView(QWidget *parent, const QRect &frame)
{
    auto *view = new ImageView(parent);
    view->setGeometry(frame);
    view->setContentMode(ContentMode::ScaleAspectFill);
    // Aspect fill reaches outside the frame; the phone's view shows that
    // overflow, and the screen's own bounds clip it.
    view->show();
    return view;
}

// Every themed screen shows the same two images of the current trainer,
// under the scrim that lets white text read on them, so each is decoded
// and dimmed once rather than once per screen. Package images never
// change; the few entries cover a trainer change or two.
Image cachedTrainerImage(const QString &name, QImage (TrainerData::*load)() const, const TrainerData &trainer)
{
    static QHash<QString, Image> cache; // main thread, like every view
    if (const auto found = cache.constFind(name); found != cache.cend())
        return *found;
    Image image(ArtBehindText::dimmedForWhiteText((trainer.*load)()));
    if (image.isNull())
        return image; // a missing file is looked for again next time
    if (cache.size() >= 6)
        cache.clear();
    cache.insert(name, image);
    return image;
}

void showImage(ImageView *view, const Image &image)
{
    if (!(view->image() == image))
        view->setImage(image);
}

} // namespace

ImageView *KovaTrainerBackgroundViewController::bgImageView()
{
    if (m_bgImageView)
        return m_bgImageView;
    QWidget *root = view();
    const int width = root->width();
    m_bgImageView = makeBackgroundView(root, QRect(0, 0, width, root->height() + kTabBarHeight));
    m_topBgImageView = makeBackgroundView(root, QRect(0, 0, width, width));
    // Bottom image lowest, top image above it, every other view above both.
    m_topBgImageView->lower();
    m_bgImageView->lower();
    return m_bgImageView;
}

void KovaTrainerBackgroundViewController::updateBgImageForTrainer(const std::shared_ptr<TrainerData> &trainer)
{
    if (!trainer)
        return;
    ImageView *bottom = bgImageView();
    const QWidget *root = view();

    showImage(bottom, cachedTrainerImage(trainer->backgroundBottomImageName(), &TrainerData::backgroundBottomImage,
                                         *trainer));
    bottom->setGeometry(root->rect());

    showImage(m_topBgImageView,
              cachedTrainerImage(trainer->backgroundTopImageName(), &TrainerData::backgroundTopImage, *trainer));
    m_topBgImageView->setGeometry(0, 0, root->width(), root->width());
}

void KovaTrainerBackgroundViewController::hideBgImageView()
{
    if (m_topBgImageView)
        m_topBgImageView->hide();
    bgImageView()->hide();
}

void KovaTrainerBackgroundViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    refreshForCurrentTrainer();
}

void KovaTrainerBackgroundViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    refreshForCurrentTrainer();
}

void KovaTrainerBackgroundViewController::refreshForCurrentTrainer()
{
    const QWidget *root = view();
    m_rateHeight = root->height() / kDesignHeight;
    m_rateWidth = root->width() / kDesignWidth;
    updateBgImageForTrainer(TrainerManager::sharedManager().currentTrainer());
}
