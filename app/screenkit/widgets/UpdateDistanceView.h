#pragma once

#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/views/AlertView.h"
#include "platform/views/PickerView.h"

#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class WorkoutLogRecord;

namespace platform::ui {
class Button;
}

// The distance editor: four wheels (whole units . tenths hundredths) set a
// workout's total distance in the display unit (km or miles). Saving a log
// that has run and walk segment figures asks first, since the correction
// drops them. Opened from the interface "UpdateDistanceView"; set the log
// and the options before it is shown.
class UpdateDistanceView : public KovaTrainerBackgroundViewController,
                           public platform::ui::PickerViewDataSource,
                           public platform::ui::PickerViewDelegate,
                           public platform::ui::AlertViewDelegate
{
    Q_OBJECT

public:
    static inline const QString kNibName = QStringLiteral("UpdateDistanceView");
    static inline const QString kWarningTitle = QStringLiteral("Stats will be erased");
    static inline const QString kWarningMessage = QStringLiteral(
        "If you adjust the overall distance, the collected stats for run and walk segments will be deleted.");
    static constexpr qint32 kFreeRunIndex = 27;

    UpdateDistanceView();
    ~UpdateDistanceView() override;

    std::shared_ptr<WorkoutLogRecord> userWorkoutLog() const { return m_userWorkoutLog; }
    void setUserWorkoutLog(std::shared_ptr<WorkoutLogRecord> log) { m_userWorkoutLog = std::move(log); }
    // Close by dismissing (true) or by popping (false).
    bool isModal() const { return m_isModal; }
    void setIsModal(bool modal) { m_isModal = modal; }
    // Given the new distance in the display unit on Save.
    void setDistanceUpdateBlock(std::function<void(float)> block) { m_distanceUpdateBlock = std::move(block); }
    bool isFromWorkoutCompletePage() const { return m_isFromWorkoutCompletePage; }
    void setIsFromWorkoutCompletePage(bool value) { m_isFromWorkoutCompletePage = value; }

    // Picker data source and delegate.
    int numberOfComponentsInPickerView(platform::ui::PickerView &) override;
    int numberOfRowsInComponent(platform::ui::PickerView &, int component) override;
    double widthForComponent(platform::ui::PickerView &, int component) override;
    QString titleForRow(platform::ui::PickerView &, int row, int component) override;
    void didSelectRow(platform::ui::PickerView &, int row, int component) override;

    // Save: asks first when the log has segment figures (not for a free run).
    void recordDistanceAndReturnWithWarning();
    // Back.
    void cancelEntry();
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView &alert, int buttonIndex) override;

    // Hands the value on and leaves.
    virtual void updateDistanceAndReturn(float distance);
    virtual void goToNextPage();

    platform::ui::PickerView *distancePicker() const { return m_distancePicker; }
    QLabel *distanceLabel() const { return m_distanceLabel; }
    QLabel *distanceUnits() const { return m_distanceUnits; }
    QLabel *titleLabel() const { return m_titleLabel; }
    platform::ui::Button *saveButton() const { return m_saveButton; }
    QLabel *noGpsTintLabel() const { return m_noGpsTintLabel; }
    platform::ui::Button *backBtn() const { return m_backBtn; }
    platform::ui::Button *skipBtn() const { return m_skipBtn; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // The label's text as a number; 0 when it is not one.
    float labelValue() const;
    void leave();

private:
    bool hasSegmentStatistics() const;

    std::shared_ptr<WorkoutLogRecord> m_userWorkoutLog;
    bool m_isModal = false;
    bool m_isFromWorkoutCompletePage = false;
    std::function<void(float)> m_distanceUpdateBlock;
    QPointer<platform::ui::AlertView> m_warning;

    QLabel *m_titleLabel = nullptr;
    QPointer<platform::ui::PickerView> m_distancePicker;
    QLabel *m_distanceLabel = nullptr;
    QLabel *m_distanceUnits = nullptr;
    platform::ui::Button *m_saveButton = nullptr;
    QPointer<QLabel> m_noGpsTintLabel;
    QPointer<platform::ui::Button> m_backBtn;
    QPointer<platform::ui::Button> m_skipBtn;
};
