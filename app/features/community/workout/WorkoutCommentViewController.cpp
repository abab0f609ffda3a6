/*
 * Loads a workout's comments into a table and posts a new one from a text bar that follows the
 * keyboard. viewDidLoad() builds the views, then either starts the list request or, when signed
 * out, shows an alert that leads back. Typing passes through the text view's delegate calls, where
 * Return leads to sendComment(); its success alert pops the screen through the same handler as the
 * signed-out one. Layout passes and keyboard notifications meet in layoutInput(), which works from
 * the shared keyboard height and move state.
 */
#include "app/features/community/workout/WorkoutCommentViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/account/LoginManager.h"
#include "app/features/community/workout/BuddyCommentTableCell.h"
#include "app/features/community/workout/WorkoutMemberRows.h"
#include "app/base/foundation/DictionarySafeRead.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/tables/TableView.h"
#include "platform/text/SystemFont.h"
#include "platform/ui/KeyboardNotifications.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/ViewAnimation.h"

using namespace platform::ui;

namespace {
const QString kGetAction = QStringLiteral("get comments");
const QString kPostAction = QStringLiteral("post comment");
constexpr int kFieldInset = 10;
// The input bar rides with the keyboard, up and down, in this many seconds.
constexpr double kKeyboardFollowDuration = 0.2;

bool isBlank(const QString &text)
{
    // Trimming removes white space at both ends, so text of only spaces, tabs or line breaks
    // counts as blank.
    return text.trimmed().isEmpty();
}
} // namespace

WorkoutCommentViewController::WorkoutCommentViewController() = default;

WorkoutCommentViewController::~WorkoutCommentViewController()
{
    // The observers capture this, and the alerts, text view and table were given this object as
    // delegate or data source. All are detached here so that none calls into a destroyed screen;
    // the QPointers are null for widgets that went first.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    for (const auto &alert : m_alerts) {
        if (alert)
            alert->setDelegate(nullptr);
    }
    if (m_commentTextView)
        m_commentTextView->setDelegate(nullptr);
    if (m_commentTableView) {
        m_commentTableView->setDataSource(nullptr);
        m_commentTableView->setDelegate(nullptr);
    }
}

void WorkoutCommentViewController::viewDidLoad()
{
    m_networkHelper = std::make_shared<WorkoutNetworkHelper>();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, Keyboard::kWillShowNotification,
                       [this](const platform::Notification &note) { keyboardWillShown(note.userInfo); });
    center.addObserver(this, Keyboard::kWillHideNotification,
                       [this](const platform::Notification &note) { keyboardWillHidden(note.userInfo); });

    view()->setAutoFillBackground(true);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view()->setPalette(palette);

    m_commentTableView = new TableView(TableViewStyle::Plain, view());
    // The screen has no title to name its list by.
    m_commentTableView->setAccessibleName(QStringLiteral("Comments"));
    m_commentTableView->registerCellClass<BuddyCommentTableCell>(BuddyCommentTableCell::kIdentifier);
    m_commentTableView->setDataSource(this);
    m_commentTableView->setDelegate(this);

    m_commentView = new QWidget(view());
    m_commentView->setAutoFillBackground(true);
    QPalette barPalette = m_commentView->palette();
    barPalette.setColor(QPalette::Window, QColor(236, 238, 241));
    m_commentView->setPalette(barPalette);
    m_commentTextView = new TextView(m_commentView);
    m_commentTextView->setAccessibleName(QStringLiteral("Comment"));
    m_commentTextView->setFont(systemFontOfSize(14));
    m_commentTextView->setStyleSheet(QStringLiteral("border: 1px solid rgb(210, 210, 210); border-radius: 4px; "
                                                    "background: white;"));
    m_commentTextView->setDelegate(this);
    showPrompt();
    // The bar stays hidden until the login check below has passed, and layoutInput() gives the
    // list its room meanwhile.
    m_commentView->hide();

    m_spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, view());
    m_spinner->setHidesWhenStopped(true);

    if (!LoginManager::sharedInstance().isLoggedIn()) {
        showAlertThatPops(kMustLogInTitle, kMustLogInMessage);
        return;
    }
    m_commentView->show();
    loadComments();
}

void WorkoutCommentViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, animated);
    if (const auto selected = m_commentTableView->indexPathForSelectedRow())
        m_commentTableView->deselectRowAtIndexPath(*selected, animated);
}

void WorkoutCommentViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    layoutInput(0);
    const int width = view()->width();
    m_commentTextView->setGeometry(kFieldInset, kFieldInset, std::max(0, width - 2 * kFieldInset),
                                   kCommentViewHeight - 2 * kFieldInset);
    m_spinner->adjustSize();
    m_spinner->move((width - m_spinner->width()) / 2, (view()->height() - m_spinner->height()) / 2);
    m_spinner->raise();
}

void WorkoutCommentViewController::layoutInput(double duration)
{
    // Frames follow the view's own size, whatever the window's width.
    const int width = view()->width();
    const int height = view()->height();
    // isVisibleTo() asks whether the bar itself was hidden, whether or not the screen is showing
    // yet, so the first layout before appearance already reserves its height.
    const int inputHeight = m_commentView->isVisibleTo(view()) ? kCommentViewHeight : 0;
    // With a view 600 high and a keyboard covering 250, the bar's top is 600 - 250 - 70 = 280;
    // with the bar hidden the list reaches down to 350.
    const int inputTop = std::max(0, height - m_commentViewBottom - inputHeight);
    // The smaller value keeps the list's height from going negative when the keyboard leaves less
    // room than the navigation bar covers.
    const int top = std::min(inputTop, WorkoutMemberRows::topCoveredByBar(*this));
    const QRect list(0, top, width, inputTop - top);
    const QRect input(0, inputTop, width, kCommentViewHeight);
    // A layout pass during a keyboard move lets the move end where it was
    // going; the move itself started from where the views stood.
    if (duration <= 0 && m_inputMoving)
        return;
    if (duration <= 0) {
        m_commentTableView->setGeometry(list);
        m_commentView->setGeometry(input);
        return;
    }
    // A newer move replaces a running one; only the newest one's end
    // lets layout passes place the views again.
    const int move = ++m_inputMove;
    m_inputMoving = true;
    // The animation can end after the screen is gone, so its end handler checks a guarded pointer.
    QPointer<WorkoutCommentViewController> self(this);
    ViewAnimation::animate(m_commentTableView, duration, {.frame = list});
    ViewAnimation::animate(m_commentView, duration, {.frame = input}, {}, [self, move](bool) {
        if (self && self->m_inputMove == move)
            self->m_inputMoving = false;
    });
}

void WorkoutCommentViewController::showPrompt()
{
    // The prompt is real text in the field, and this flag is all that tells it from a comment:
    // sendComment() reads it as empty and textViewDidBeginEditing() clears it.
    m_showingPrompt = true;
    m_commentTextView->setPlainText(kPrompt);
    QPalette palette = m_commentTextView->palette();
    palette.setColor(QPalette::Text, QColor(109, 109, 114));
    m_commentTextView->setPalette(palette);
}

void WorkoutCommentViewController::loadComments()
{
    WorkoutMemberRows::loadList(
        this, m_spinner, {kGetAction, QStringLiteral("getWorkoutComments"), QStringLiteral("comments")},
        [this](auto success, auto failure) {
            m_networkHelper->getWorkoutComments(m_workoutGuid, std::move(success), std::move(failure));
        },
        [this](const QVariantList &comments) {
            // The array is replaced before the reload because the data source methods read their
            // row count and contents from it.
            m_commentArray = comments;
            m_commentTableView->reloadData();
        });
}

void WorkoutCommentViewController::showAlertThatPops(const QString &title, const QString &message)
{
    auto *alert = new AlertView(title, message, this, QStringLiteral("OK"), {});
    // Kept so that the destructor can detach the alert if it is still open. This screen is its
    // delegate, so the OK button arrives in alertViewClickedButtonAtIndex().
    m_alerts << alert;
    alert->show();
}

void WorkoutCommentViewController::alertViewClickedButtonAtIndex(AlertView &, int)
{
    // The alerts here have just an OK button, so the index is not looked at. The check for the top
    // screen keeps a late tap from popping a different one.
    if (navigationController() && navigationController()->topViewController() == this)
        navigationController()->popViewControllerAnimated(true);
}

void WorkoutCommentViewController::keyboardWillShown(const QVariantMap &userInfo)
{
    const QRect frame = Keyboard::endFrame(userInfo);
    // The keyboard's frame is in global coordinates and is mapped into the view first. In a view
    // 600 high, a keyboard top at 350 covers 250; a top at 650 gives -50, which is clamped to 0.
    const QPoint topLeft = view()->mapFromGlobal(frame.topLeft());
    m_commentViewBottom = std::clamp(view()->height() - topLeft.y(), 0, view()->height());
    layoutInput(kKeyboardFollowDuration);
}

void WorkoutCommentViewController::keyboardWillHidden(const QVariantMap &)
{
    m_commentViewBottom = 0;
    layoutInput(kKeyboardFollowDuration);
}

int WorkoutCommentViewController::numberOfRowsInSection(TableView *, int)
{
    // An empty list still shows the invitation row.
    return std::max(1, int(m_commentArray.size()));
}

double WorkoutCommentViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

TableViewCell *WorkoutCommentViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The cast relies on viewDidLoad() having registered BuddyCommentTableCell under this
    // identifier.
    auto *cell = static_cast<BuddyCommentTableCell *>(
        tableView->dequeueReusableCell(BuddyCommentTableCell::kIdentifier, indexPath));
    cell->setIndexPath(indexPath);
    // Cells are reused, so the target mode and all shown texts are set again on each request for a
    // row.
    cell->configureAsWholeRowTarget();
    if (m_commentArray.isEmpty()) {
        cell->showMember(QString(), kEmptyListText, QString());
        return cell;
    }
    // value() yields an invalid variant for a row outside the list, where at() would require a
    // valid index.
    const auto member = WorkoutMemberRows::memberFromRow(m_commentArray.value(indexPath.row));
    cell->showMember(member.displayName, member.message, member.pictureUrl);
    return cell;
}

void WorkoutCommentViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // With no comments the invitation is row 0 and the size is 0, so this test stops it as well;
    // it also guards the at() below.
    if (indexPath.row < 0 || indexPath.row >= m_commentArray.size())
        return; // the invitation row opens nothing
    WorkoutMemberRows::pushProfile(*this, WorkoutMemberRows::memberFromRow(m_commentArray.at(indexPath.row)));
}

void WorkoutCommentViewController::textViewDidBeginEditing(TextView &textView)
{
    // Only the layout's prompt is cleared: text the user typed (say before
    // a failed send) stays to be sent again.
    if (!m_showingPrompt)
        return;
    // Cleared before the text changes, so from here on whatever the field holds counts as the
    // user's own.
    m_showingPrompt = false;
    textView.setPlainText(QString());
    QPalette palette = textView.palette();
    palette.setColor(QPalette::Text, Qt::black);
    textView.setPalette(palette);
}

bool WorkoutCommentViewController::textViewShouldChangeText(TextView &textView, int, int length,
                                                            const QString &replacement)
{
    // Return is looked at before the length, so a comment of exactly the
    // maximum length can be sent.
    if (replacement == QStringLiteral("\n")) {
        sendComment();
        return false;
    }
    // An edit that would pass the limit is refused whole; the text already
    // typed is never shortened.
    const qsizetype current = textView.toPlainText().size();
    // The length after the edit is what counts: with 138 characters, replacing 3 by 5 gives 140
    // and is accepted, replacing 3 by 6 gives 141 and is refused. QString counts UTF-16 units, so
    // an emoji outside the basic plane takes two.
    return current - length + replacement.size() <= kMaximumCommentLength;
}

void WorkoutCommentViewController::sendComment()
{
    // Trimming serves only the blank test; the text goes out with its outer spaces as typed.
    const QString text = m_showingPrompt ? QString() : m_commentTextView->toPlainText();
    // Blanks are not a comment, and one on its way is not sent twice.
    if (isBlank(text) || m_sending)
        return;
    m_commentTextView->resignFirstResponder();
    m_spinner->startAnimating();
    // Scrolling needs row 0 to exist, hence the test for comments or at least one row in the
    // table.
    if (!m_commentArray.isEmpty() || m_commentTableView->numberOfRowsInSection(0) > 0)
        m_commentTableView->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, true);
    // Set before the request starts, so an answer that came back during the call would not have
    // its reset overwritten.
    m_sending = true;
    QPointer<WorkoutCommentViewController> self(this);
    m_networkHelper->postWorkoutComments(
        m_workoutGuid, text,
        [self](const QVariant &answer) {
            if (!self)
                return;
            self->m_sending = false;
            self->m_spinner->stopAnimating();
            // An answer without the key falls back to "0" and so counts as a refusal; the number 1
            // and the string "1" both pass.
            const QVariant success =
                DictionarySafeRead::safeObjectForKey(answer.toMap(), QStringLiteral("success"), QStringLiteral("0"));
            if (success.toInt() == 1) {
                self->showAlertThatPops(kSentTitle, kSentMessage);
                return;
            }
            // A refusal is said, not swallowed; the text stays to send again.
            GlobalAlerts::alertAndLogFailureForServiceAction(kPostAction, false);
        },
        [self](const platform::Error &error) {
            // Only the screen's own state depends on it still being there; the failure is reported
            // even after the user has left.
            if (self) {
                self->m_sending = false;
                self->m_spinner->stopAnimating();
            }
            GlobalAlerts::alertAndLogFailureForServiceAction(kPostAction, WorkoutMemberRows::isNetworkFailure(error));
        });
}
