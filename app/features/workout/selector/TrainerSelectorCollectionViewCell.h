#pragma once

#include "app/services/coaching/VideoPlayerDelegate.h"

#include "platform/tables/CollectionViewCell.h"
#include "platform/text/AttributedString.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class TrainerData;
class TrainerSelectorCellProtocol;
class TrainerSettingCellProtocol;
class VideoPlayer;

namespace platform::ui {
class Button;
class ImageView;
}

// One half of the selection frame: a vertical gradient through `colors`,
// from the first at `startsAtTop` (top or bottom) to the last.
struct SelectionFrameGradient
{
    QList<QColor> colors;
    bool startsAtTop = true;
};

// The frame that marks the current trainer's card in settings mode: a
// 6-point outline of the card with corners of radius 10, painted with two
// gradient halves that both run from the trainer's last control colour at
// the top to its first at the bottom.
class TrainerSelectionFrameView : public QWidget
{
    Q_OBJECT

public:
    explicit TrainerSelectionFrameView(QWidget *parent = nullptr);

    // Right half (x from width / 2) and left half.
    SelectionFrameGradient gradientLayer1;
    SelectionFrameGradient gradientLayer2;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A card of the trainer carousel: the trainer's picture on its backgrounds,
// name and description, and a start button (start mode) or a Select button
// (settings mode). The centred card plays the trainer's introduction video
// in the picture's place, beneath the texts and buttons; picture and
// buttons appear when it ends. Made by the "TrainerSelectorCollectionViewCell"
// interface, also its reuse identifier. Main thread only.
class TrainerSelectorCollectionViewCell : public platform::ui::CollectionViewCell
{
    Q_OBJECT

public:
    static inline const QString kNibName = QStringLiteral("TrainerSelectorCollectionViewCell");

    explicit TrainerSelectorCollectionViewCell(QWidget *parent = nullptr);
    ~TrainerSelectorCollectionViewCell() override;

    // Makes the interface known to NibRegistry::shared() unless one is
    // registered already.
    static void registerNib();
    // The interface's views are connected: the card's look.
    void awakeFromNib();

    void updateUIForTrainer(const std::shared_ptr<TrainerData> &trainer);
    // Settings mode: Select button in place of the start button, "Selected"
    // and the frame when the card shows `defaultTrainer`.
    void updateTrainerSelectStateWithDefaultTrainer(const std::shared_ptr<TrainerData> &defaultTrainer);
    void setupSettingActionBtnWithSelectState(bool selected);
    void showSelectedWireFrame(bool show, const std::shared_ptr<TrainerData> &trainer);
    void initSelectedWireFrameForTrainer(const std::shared_ptr<TrainerData> &trainer);

    // Starts the introduction video on the next turn of the main queue,
    // hiding picture and buttons at once.
    void showTrainerAnimation();
    void showVideoAnimation();
    void stopTrainerAnimation();
    // Picture and the mode's button fade in over 0.5 s.
    void showStaticTrainerImage();

    static platform::ui::AttributedString attributedStringForText(const QString &text);
    // 14 on a screen at least 375 points wide, else 12.
    static double fontSizeOfDescription();

    void startWorkoutButtonClicked();
    void settingActionBtnClicked();

    // Fields.
    bool isPlaying() const { return m_isPlaying; }
    bool isForSettings() const { return m_isForSettings; }
    std::shared_ptr<TrainerData> trainer() const { return m_trainer; }
    void setDelegate(TrainerSelectorCellProtocol *delegate) { m_delegate = delegate; }
    void setTrainerSettingDelegate(TrainerSettingCellProtocol *delegate) { m_trainerSettingDelegate = delegate; }
    std::shared_ptr<VideoPlayer> videoPlayer() const { return m_videoPlayer; }
    TrainerSelectionFrameView *gradientLayer() const { return m_gradientLayer; }

    // Outlets, set by the interface.
    platform::ui::ImageView *trainerImgView() const { return m_trainerImgView; }
    QLabel *trainerNameLabel() const { return m_trainerNameLabel; }
    QWidget *trainerDesLabel() const { return m_trainerDesLabel; }
    platform::ui::Button *actionBtn() const { return m_actionBtn; }
    platform::ui::ImageView *trainerBgImgView() const { return m_trainerBgImgView; }
    platform::ui::ImageView *trainerBgTopImgView() const { return m_trainerBgTopImgView; }
    platform::ui::Button *settingActionBtn() const { return m_settingActionBtn; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class VideoEnd;
    friend QList<QObject *> makeTrainerSelectorCell(QObject *);
    void videoEnded(VideoPlayer &player);
    void setControlsAlpha(double alpha);

    bool m_isPlaying = false;
    bool m_isForSettings = false;
    std::shared_ptr<TrainerData> m_trainer;
    // Both are the selector screen, which outlives its cards.
    TrainerSelectorCellProtocol *m_delegate = nullptr;
    TrainerSettingCellProtocol *m_trainerSettingDelegate = nullptr;
    QPointer<platform::ui::ImageView> m_trainerImgView;
    QPointer<QLabel> m_trainerNameLabel;
    QPointer<QWidget> m_trainerDesLabel;
    QPointer<platform::ui::Button> m_actionBtn;
    QPointer<platform::ui::ImageView> m_trainerBgImgView;
    QPointer<platform::ui::ImageView> m_trainerBgTopImgView;
    QPointer<platform::ui::Button> m_settingActionBtn;
    QPointer<QWidget> m_videoStage;
    std::shared_ptr<VideoPlayer> m_videoPlayer;
    std::shared_ptr<VideoEnd> m_videoEnd; // the player's delegate
    QPointer<TrainerSelectionFrameView> m_gradientLayer;
    // Increases with every stop, so a start queued before it does nothing.
    int m_animationGeneration = 0;
};
