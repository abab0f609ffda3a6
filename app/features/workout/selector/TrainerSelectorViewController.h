#pragma once

#include "app/screenkit/links/FeatureScreenLinks.h"
#include "app/features/workout/selector/TrainerSelectorCellProtocol.h"
#include "app/features/workout/selector/TrainerSettingCellProtocol.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"

#include "platform/tables/CollectionView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class GPSStatusViewManager;
class QLabel;
class TrainerData;
class TrainerSelectorCollectionViewCell;
class TrainerSelectorCollectionViewFlowLayout;
class TrainerSelectorProtocol;

namespace platform::ui {
class Button;
class ImageView;
}

// The endless carousel of trainer cards. In start mode the workout screen
// lays it over its view as a child screen: the centred trainer becomes
// current as soon as a scroll ends, a card's start button starts the
// workout, the back button cancels. In settings mode (pushed by the workout
// options) scrolling only browses and a card's Select button chooses.
//
// The carousel has 21 items; item 10 is the centre and shows the current
// trainer, item r the trainer r - 10 places further along the list. After
// every scroll the chosen trainer moves back onto item 10, so the carousel
// never runs out of cards. The view is built by the "TrainerSelectorViewController"
// interface, registered on first use. Main thread only.
class TrainerSelectorViewController : public KovaTrainerBackgroundViewController,
                                      public TrainerSelectorCellProtocol,
                                      public TrainerSettingCellProtocol,
                                      public platform::ui::CollectionViewDataSource,
                                      public platform::ui::CollectionViewDelegate,
                                      public TrainerSelectorOpening
{
    Q_OBJECT

public:
    static inline const QString kNibName = QStringLiteral("TrainerSelectorViewController");
    // Under TrainerSelectorOpening's names, for the workout options to open.
    static void registerInStoryboard();
    static constexpr int kItemCount = 21;
    static constexpr int kCentreItem = 10;
    static constexpr double kCardSpacing = 17;

    TrainerSelectorViewController();
    ~TrainerSelectorViewController() override;

    // Set by the creator before the view loads.
    bool isForWorkoutSettings() const { return m_isForWorkoutSettings; }
    void setIsForWorkoutSettings(bool value) override { m_isForWorkoutSettings = value; }
    std::weak_ptr<TrainerSelectorProtocol> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<TrainerSelectorProtocol> delegate) { m_delegate = std::move(delegate); }

    // Shows a GPS signal status (GpsSignalStatus number) in the badge.
    void updateViewForStatus(std::uint32_t status);

    // The current trainer on the centre item, its backgrounds shown and the
    // carousel reloaded.
    void updateForCurrentTrainer();
    void stopAllVideos();
    // Item 10 centred at once, without animation.
    void resetToMidCell();
    // The trainer `distance` places from the centred one, wrapping round the
    // list either way; null with no trainers.
    std::shared_ptr<TrainerData> trainerForDistance(std::int64_t distance) const;
    // Makes the trainer of `type` current and registers its clips.
    void setupForTrainer(std::int32_t type);
    // Plays `trainer`'s get-ready clip in place of its video.
    void playVolumeForTrainer(const std::shared_ptr<TrainerData> &trainer);
    void updateCell(TrainerSelectorCollectionViewCell *cell, const std::shared_ptr<TrainerData> &trainer);
    void updateSettingsUIForCell(TrainerSelectorCollectionViewCell *cell);
    // Every visible card but the item's stops its video; the item's starts.
    void showTrainerAnimationAtIndexPath(const platform::ui::IndexPath &indexPath);
    void initCollectionView();
    void initGPSStatusView();
    // Card size from the carousel's bounds, computed on first request.
    double cellWidth();
    double cellHeight();

    void backBtnClicked();
    void settingBtnClicked();

    // TrainerSelectorCellProtocol, TrainerSettingCellProtocol
    void startWorkout() override;
    void defaultTrainerChanged(const std::shared_ptr<TrainerData> &trainer) override;

    // Fields.
    bool shouldRepositionTrainer() const { return m_shouldRepositionTrainer; }
    QList<std::shared_ptr<TrainerData>> trainerList() const { return m_trainerList; }
    std::int64_t indexOfCurrentTrainer() const { return m_indexOfCurrentTrainer; }
    std::int64_t lastPageNumber() const { return m_lastPageNumber; }
    GPSStatusViewManager *gpsStatusViewManager() const { return m_gpsStatusViewManager.get(); }

    // Outlets, set by the interface.
    platform::ui::CollectionView *trainerCollectionView() const { return m_trainerCollectionView; }
    void setTrainerCollectionView(platform::ui::CollectionView *view) { m_trainerCollectionView = view; }
    platform::ui::ImageView *bgImgView() const { return m_bgImgView; }
    void setBgImgView(platform::ui::ImageView *view) { m_bgImgView = view; }
    platform::ui::ImageView *bgTopImgView() const { return m_bgTopImgView; }
    void setBgTopImgView(platform::ui::ImageView *view) { m_bgTopImgView = view; }
    QWidget *gpsStatusPlaceholderView() const { return m_gpsStatusPlaceholderView; }
    void setGpsStatusPlaceholderView(QWidget *view) { m_gpsStatusPlaceholderView = view; }
    platform::ui::Button *settingsBtn() const { return m_settingsBtn; }
    void setSettingsBtn(platform::ui::Button *button) { m_settingsBtn = button; }
    platform::ui::Button *backBtn() const { return m_backBtn; }
    void setBackBtn(platform::ui::Button *button) { m_backBtn = button; }
    QLabel *titleLabel() const { return m_titleLabel; }
    void setTitleLabel(QLabel *label) { m_titleLabel = label; }
    TrainerSelectorCollectionViewFlowLayout *flowLayout() const { return m_flowLayout; }

    // CollectionViewDataSource
    int numberOfItemsInSection(platform::ui::CollectionView *, int) override { return kItemCount; }
    platform::ui::CollectionViewCell *cellForItemAtIndexPath(platform::ui::CollectionView *collectionView,
                                                             const platform::ui::IndexPath &indexPath) override;
    // CollectionViewDelegate
    void willDisplayCell(platform::ui::CollectionView *collectionView, platform::ui::CollectionViewCell *cell,
                         const platform::ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView *scrollView) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void centreGpsBadge();
    void crossFadeBackgroundTo(const std::shared_ptr<TrainerData> &trainer);
    void appDidEnterBackground();
    TrainerSelectorCollectionViewCell *cardAt(int item) const;

    bool m_isForWorkoutSettings = false;
    bool m_shouldRepositionTrainer = false;
    std::weak_ptr<TrainerSelectorProtocol> m_delegate;
    QList<std::shared_ptr<TrainerData>> m_trainerList;
    std::int64_t m_indexOfCurrentTrainer = 0;
    double m_cellWidth = 0;
    double m_cellHeight = 0;
    QPointer<platform::ui::CollectionView> m_trainerCollectionView;
    QPointer<platform::ui::ImageView> m_bgImgView;
    QPointer<QWidget> m_gpsStatusPlaceholderView;
    QPointer<platform::ui::ImageView> m_bgTopImgView;
    QPointer<platform::ui::Button> m_settingsBtn;
    QPointer<platform::ui::Button> m_backBtn;
    QPointer<QLabel> m_titleLabel;
    TrainerSelectorCollectionViewFlowLayout *m_flowLayout = nullptr; // owned by the carousel
    std::unique_ptr<GPSStatusViewManager> m_gpsStatusViewManager;
    std::int64_t m_lastPageNumber = -1;
};
