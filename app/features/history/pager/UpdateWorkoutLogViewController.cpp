/*
 * Edits the message and visibility of one log and holds both edits in the screen until Save. The
 * log, name and date have to be set before viewDidLoad, which copies them into the views; the
 * setters alone do not refresh a loaded screen. The message lives in the text view and the
 * visibility in m_shareType, which the action sheet changes through updateUIForShareType.
 * logWorkout compares both with the stored values and calls saveWorkoutInfo only for a difference,
 * then closes the screen.
 */
#include "app/features/history/pager/UpdateWorkoutLogViewController.h"

#include "app/services/account/LoginManager.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/screenkit/shell/ButtonBadge.h"
#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "app/screenkit/widgets/ShareTypeButton.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

using platform::ui::BundledFont;

namespace {

} // namespace

UpdateWorkoutLogViewController::UpdateWorkoutLogViewController() = default;
UpdateWorkoutLogViewController::~UpdateWorkoutLogViewController() = default;

unsigned UpdateWorkoutLogViewController::shareTypeForVisibility(const QString &visibility)
{
    return ShareTypeButton::typeForVisibility(visibility);
}

void UpdateWorkoutLogViewController::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    QWidget *root = view();
    // The Cancel item belongs to this screen's own navigation item, so a strong pointer in its
    // closure would keep the screen alive through itself. Once the screen is gone, lock() gives
    // null and the tap does nothing.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withTitle(QStringLiteral("Cancel"), [weakSelf] {
        if (auto self = std::static_pointer_cast<UpdateWorkoutLogViewController>(weakSelf.lock()))
            self->cancelUpdateLog();
    }));

    m_workoutNameLabel =
        ScreenLabel::make(root, {.font = BundledFont::boldSystemFont(20), .alignment = Qt::AlignCenter});
    m_workoutNameLabel->setText(m_workoutName);
    m_logDateLabel = ScreenLabel::make(root, {.font = BundledFont::systemFont(14), .alignment = Qt::AlignCenter});
    m_logDateLabel->setText(m_logDate);
    m_messageTextView = new kovaPlaceHolderTextView(root);
    m_messageTextView->setPlaceholder(QStringLiteral("How did it go?"));
    m_messageTextView->setAccessibleName(QStringLiteral("Message"));
    m_messageTextView->setPlainText(m_workoutLog ? m_workoutLog->message() : QString());
    // The filter sees key presses before the text view does, which is what lets eventFilter keep
    // Return from inserting a line.
    m_messageTextView->installEventFilter(this);

    m_bottomView = new QWidget(root);
    m_shareTypeButton = new ShareTypeButton(m_bottomView);
    m_shareTypeButton->setAccessibleName(QStringLiteral("Share with"));
    connect(m_shareTypeButton, &QAbstractButton::clicked, this, [this] { changeShareType(); });

    m_logWorkoutBtn = new platform::ui::Button(m_bottomView);
    m_logWorkoutBtn->setTitle(QStringLiteral("Save"));
    m_logWorkoutBtn->setTitleFont(BundledFont::boldSystemFont(18));
    connect(m_logWorkoutBtn, &QAbstractButton::clicked, this, [this] { logWorkout(); });
    // This Save button sits on the root and not in the bottom view, because setupBottomeView hides
    // the bottom view when signed out and a child would vanish with it.
    m_notLoginLogWorkoutBtn = new platform::ui::Button(root);
    m_notLoginLogWorkoutBtn->setTitle(QStringLiteral("Save"));
    m_notLoginLogWorkoutBtn->setTitleFont(BundledFont::boldSystemFont(18));
    connect(m_notLoginLogWorkoutBtn, &QAbstractButton::clicked, this, [this] { logWorkout(); });

    // Kept so that cancelUpdateLog can return to the choice the log was opened with. The next call
    // needs the share button, so it has to come after the button is made.
    m_originalVisibility = m_workoutLog ? m_workoutLog->visibility() : QString();
    updateUIForShareType(shareTypeForVisibility(m_originalVisibility));
    // A tap anywhere on the screen closes the keyboard.
    root->installEventFilter(this);
}

// Most vertical positions scale with rateHeight(), while margins and control heights stay fixed.
void UpdateWorkoutLogViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    const int w = view()->width();
    const double h = rateHeight();
    m_workoutNameLabel->setGeometry(20, int(70 * h), w - 40, 30);
    m_logDateLabel->setGeometry(20, int(100 * h), w - 40, 22);
    m_messageTextView->setGeometry(20, int(136 * h), w - 40, int(150 * h));
    m_bottomView->setGeometry(0, int(300 * h), w, int(130 * h));
    m_shareTypeButton->setGeometry(40, 8, w - 80, 40);
    m_shareTypeButton->layOutContent(20);
    m_logWorkoutBtn->setGeometry(40, 64, w - 80, 48);
    // Root coordinates: the 300 * h top of the bottom view plus the 64 that the other Save button
    // has inside it. Both buttons therefore take the same place, and signing in or out does not
    // move Save.
    m_notLoginLogWorkoutBtn->setGeometry(40, int(300 * h) + 64, w - 80, 48);
    // Runs on each layout pass, so the sign-in state is read again here and not only when the
    // screen loads.
    setupBottomeView();
}

void UpdateWorkoutLogViewController::setupBottomeView()
{
    const bool signedIn = LoginManager::sharedInstance().isLoggedIn();
    m_notLoginLogWorkoutBtn->setVisible(!signedIn);
    m_bottomView->setVisible(signedIn);
    m_logWorkoutBtn->setVisible(signedIn);
    ButtonBadge::setupButtonForCurrentTrainer(signedIn ? m_logWorkoutBtn.data() : m_notLoginLogWorkoutBtn.data());
}

// Only opens the sheet; the choice comes back later through actionSheetClickedButtonAtIndex.
void UpdateWorkoutLogViewController::changeShareType()
{
    ShareTypeButton::showSheet(this, view());
}

void UpdateWorkoutLogViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet &sheet, int buttonIndex)
{
    // A sheet button that stands for no share type gives no value, and the present choice stays.
    if (const auto type = ShareTypeButton::typeForSheetButton(sheet, buttonIndex))
        updateUIForShareType(*type);
}

void UpdateWorkoutLogViewController::updateUIForShareType(unsigned type)
{
    // The choice stays with the screen until Save: the log is shared with
    // the pager and the uploads, which must not send a choice not yet made.
    m_shareType = type;
    m_shareTypeButton->showType(type);
}

bool UpdateWorkoutLogViewController::textViewShouldChangeTextInRange(const QString &replacementText)
{
    // Only a replacement that is exactly one newline counts. False means the text must not change.
    if (replacementText == QLatin1String("\n")) {
        m_messageTextView->clearFocus();
        return false;
    }
    return true;
}

bool UpdateWorkoutLogViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The refusal is inverted because a filter returns true to swallow an event: false from the
    // text method becomes true here, so the newline never reaches the text. The main Return key
    // and the keypad Enter act alike.
    if (watched == m_messageTextView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return !textViewShouldChangeTextInRange(QStringLiteral("\n"));
    }
    // The press is not swallowed; it goes on to the base class after the focus is cleared.
    if (watched == view() && event->type() == QEvent::MouseButtonPress)
        tapGestureRecongnized();
    return KovaTrainerBackgroundViewController::eventFilter(watched, event);
}

void UpdateWorkoutLogViewController::tapGestureRecongnized()
{
    if (m_messageTextView)
        m_messageTextView->clearFocus();
}

// Needs a log; logWorkout checks for one before calling. The fields and the cleared upload flag
// are set before the save, and the delegate is told last, so it finds the changed log already
// handed to the store. A delegate that no longer exists is simply not told.
void UpdateWorkoutLogViewController::saveWorkoutInfo()
{
    const QString text = m_messageTextView->toPlainText();
    // An emptied text leaves the stored message in place.
    if (!text.isEmpty())
        m_workoutLog->setMessage(text);
    m_workoutLog->setVisibility(chosenVisibility());
    m_workoutLog->setUploaded(false);
    if (auto manager = WorkoutLogDBManager::sharedManager())
        manager->saveObject(m_workoutLog);
    if (auto delegate = m_updateDelegate.lock())
        delegate->userWorkoutLogHasBeenUpdated(m_workoutLog);
}

// An unchanged log is neither saved nor marked for upload: with "Good run" and "PUBLIC" stored and
// shown, Save just closes the screen. A log with no stored message or no stored visibility counts
// as changed even if the user touched nothing, so the visibility shown gets written. Without a log
// the screen only closes.
void UpdateWorkoutLogViewController::logWorkout()
{
    if (m_workoutLog) {
        const QVariant message = m_workoutLog->value(QStringLiteral("message"));
        const QVariant visibility = m_workoutLog->value(QStringLiteral("visibility"));
        const bool messageChanged = message.isNull() || m_messageTextView->toPlainText() != message.toString();
        const bool visibilityChanged = visibility.isNull() || visibility.toString() != chosenVisibility();
        if (messageChanged || visibilityChanged)
            saveWorkoutInfo();
    }
    dismissViewControllerAnimated(true);
}

// Used for both the comparison and the write, so the two agree on the fallback value.
QString UpdateWorkoutLogViewController::chosenVisibility() const
{
    const QString visibility = ShareTypeButton::visibilityFor(m_shareType);
    return visibility.isEmpty() ? QStringLiteral("FRIENDS") : visibility;
}

void UpdateWorkoutLogViewController::cancelUpdateLog()
{
    // Only the screen's own choice needs putting back, as the log has not been written to. The
    // button is not redrawn because the screen closes next.
    m_shareType = shareTypeForVisibility(m_originalVisibility);
    dismissViewControllerAnimated(true);
}
