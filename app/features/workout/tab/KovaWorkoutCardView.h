#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class WorkoutItem;

namespace platform::ui {
class Button;
class ImageView;
class View;
} // namespace platform::ui

// One workout card of the Workout tab: name, total duration, an
// illustration of the workout, the information button and the start button
// ("Go to Workout"; a round repeat button and a corner tag once the workout
// is done). The free-run card (index 27) has neither the done look nor the
// information button and reads "Unlimited Time". The card's tag is its
// workout index. Main thread only.
class KovaWorkoutCardView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kStartTitle = QStringLiteral("Go to Workout");
    static inline const QString kUnlimitedTime = QStringLiteral("Unlimited Time");
    static inline const QString kFreeRunHint =
        QStringLiteral("Just start running and we will track your time, route and pace.");

    explicit KovaWorkoutCardView(const QRect &frame, QWidget *parent = nullptr);

    // Shows the workout (only when it is another item than the one shown).
    void setItem(const std::shared_ptr<WorkoutItem> &item);
    std::shared_ptr<WorkoutItem> item() const { return m_item; }
    // 0 not done, 1 done; ignored on the free-run card.
    void setStyle(int style);
    int style() const { return m_style; }
    void setIsFreeRun(bool isFreeRun) { m_isFreeRun = isFreeRun; }
    bool isFreeRun() const { return m_isFreeRun; }
    // Corner tag, tick, duration colour, button backgrounds and repeat image
    // in the current trainer's colours.
    void changeTrainerColor();
    // Builds the views now (once), with the item, style and colours so far.
    void ensureBuilt();
    bool isBuilt() const { return m_built; }
    // Run by the start and repeat buttons / the information button.
    void setStartBlock(std::function<void()> block) { m_startBlock = std::move(block); }
    void setShowDetailBlock(std::function<void()> block) { m_showDetailBlock = std::move(block); }

    platform::ui::View *bgView()
    {
        ensureBuilt();
        return m_bgView;
    }
    platform::ui::ImageView *checkMarkView()
    {
        ensureBuilt();
        return m_checkMarkView;
    }
    platform::ui::ImageView *subCheckView()
    {
        ensureBuilt();
        return m_subCheckView;
    }
    QLabel *titleLabel()
    {
        ensureBuilt();
        return m_titleLabel;
    }
    QLabel *durationLabel()
    {
        ensureBuilt();
        return m_durationLabel;
    }
    platform::ui::ImageView *hintMotionImageView()
    {
        ensureBuilt();
        return m_hintMotionImageView;
    }
    QLabel *hintMotionLabel()
    {
        ensureBuilt();
        return m_hintMotionLabel;
    }
    platform::ui::Button *repeatButton()
    {
        ensureBuilt();
        return m_repeatButton;
    }
    platform::ui::Button *startButton()
    {
        ensureBuilt();
        return m_startButton;
    }
    platform::ui::ImageView *tintImgView()
    {
        ensureBuilt();
        return m_tintImgView;
    }
    platform::ui::Button *showDetailBtn()
    {
        ensureBuilt();
        return m_showDetailBtn;
    }

protected:
    // A built card lays its views out again to its new size.
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void layoutCard();
    void placeInformationMark();
    void applyItem();
    void applyStyle();
    void applyTrainerColor();

    std::shared_ptr<WorkoutItem> m_item;
    int m_style = 0;
    bool m_isFreeRun = false;
    bool m_built = false;
    std::function<void()> m_startBlock;
    std::function<void()> m_showDetailBlock;

    platform::ui::View *m_bgView = nullptr;
    platform::ui::ImageView *m_checkMarkView = nullptr;
    platform::ui::ImageView *m_subCheckView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_durationLabel = nullptr;
    platform::ui::ImageView *m_hintMotionImageView = nullptr;
    QLabel *m_hintMotionLabel = nullptr;
    platform::ui::Button *m_repeatButton = nullptr;
    platform::ui::Button *m_startButton = nullptr;
    platform::ui::ImageView *m_tintImgView = nullptr;
    platform::ui::Button *m_showDetailBtn = nullptr;
};
