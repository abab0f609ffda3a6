#pragma once

#include "app/features/history/pager/UpdateLogProtocol.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "app/screenkit/widgets/ShareTypeButton.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include <memory>

// Changes the message of a stored log and, when signed in, who may see it
// in the community feed. Presented in its own navigation controller by the
// log pager. Save writes the changes, marks the log for upload, saves it
// and tells the delegate; Cancel closes the screen and leaves the log as it
// was opened. The visibility chosen in the sheet stays with the screen until
// Save, so an upload while the screen is open never sends it and the shared
// log object never keeps an edit the user cancelled.
class UpdateWorkoutLogViewController : public KovaTrainerBackgroundViewController,
                                       public platform::ui::ActionSheetDelegate
{
    Q_OBJECT
public:
    enum ShareType : unsigned {
        ShareTypeFriends = ShareTypeButton::Friends,
        ShareTypePublic = ShareTypeButton::Public,
        ShareTypePrivate = ShareTypeButton::Private
    };
    static inline const QString kShareSheetTitle = ShareTypeButton::kSheetTitle;

    UpdateWorkoutLogViewController();
    ~UpdateWorkoutLogViewController() override;

    std::shared_ptr<WorkoutLogRecord> workoutLog() const { return m_workoutLog; }
    void setWorkoutLog(std::shared_ptr<WorkoutLogRecord> log) { m_workoutLog = std::move(log); }
    QString workoutName() const { return m_workoutName; }
    void setWorkoutName(const QString &name) { m_workoutName = name; }
    QString logDate() const { return m_logDate; }
    void setLogDate(const QString &date) { m_logDate = date; }
    void setUpdateDelegate(std::weak_ptr<UpdateLogProtocol> delegate) { m_updateDelegate = std::move(delegate); }
    QString originalVisibility() const { return m_originalVisibility; }
    unsigned shareType() const { return m_shareType; }

    // "PUBLIC" 1, "PRIVATE" 2, anything else (also none) 0.
    static unsigned shareTypeForVisibility(const QString &visibility);

    // Actions.
    void changeShareType();
    void logWorkout();
    void cancelUpdateLog();
    void tapGestureRecongnized();
    // Text view delegate: a newline closes the keyboard and is refused.
    bool textViewShouldChangeTextInRange(const QString &replacementText);

    void updateUIForShareType(unsigned type);
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet &sheet, int buttonIndex) override;

    QLabel *workoutNameLabel() const { return m_workoutNameLabel; }
    QLabel *logDateLabel() const { return m_logDateLabel; }
    kovaPlaceHolderTextView *messageTextView() const { return m_messageTextView; }
    platform::ui::ImageView *shareTypeImgView() const { return m_shareTypeButton->imageView(); }
    QLabel *shareTypeLabel() const { return m_shareTypeButton->label(); }
    QWidget *bottomView() const { return m_bottomView; }
    ShareTypeButton *shareTypeButton() const { return m_shareTypeButton; }
    platform::ui::Button *logWorkoutBtn() const { return m_logWorkoutBtn; }
    platform::ui::Button *notLoginLogWorkoutBtn() const { return m_notLoginLogWorkoutBtn; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The stored value of the visibility chosen ("FRIENDS" for an unknown type).
    QString chosenVisibility() const;
    void saveWorkoutInfo();
    void setupBottomeView();

    std::shared_ptr<WorkoutLogRecord> m_workoutLog;
    QString m_workoutName;
    QString m_logDate;
    std::weak_ptr<UpdateLogProtocol> m_updateDelegate;
    QString m_originalVisibility;
    unsigned m_shareType = ShareTypeFriends;

    QPointer<QLabel> m_workoutNameLabel;
    QPointer<QLabel> m_logDateLabel;
    QPointer<kovaPlaceHolderTextView> m_messageTextView;
    QPointer<QWidget> m_bottomView;
    QPointer<ShareTypeButton> m_shareTypeButton;
    QPointer<platform::ui::Button> m_logWorkoutBtn;
    QPointer<platform::ui::Button> m_notLoginLogWorkoutBtn;
};
