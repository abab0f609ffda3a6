/*
 * Shows a single post with its comments in a table, above a bar for writing a comment or giving a
 * high five. Each appearance fetches the post again, and loadPostDetails() rebuilds dataArray()
 * with the post first and its comments after it. A sent comment or high five leads to another such
 * load and calls refreshBlock(), if set, so that the opener can update. The keyboard's height is
 * kept in m_keyboardHeight, and viewDidLayoutSubviews() works out the table and bar from it. The
 * post id has to be set before the screen appears.
 */
#include "app/features/community/screens/KovaPostDetailViewController.h"
#include "app/screenkit/widgets/TapTargetAccessible.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/community/CommunityIds.h"
#include "app/features/community/screens/BadgePostCell.h"
#include "app/features/community/screens/CommentTableViewCell.h"
#include "app/features/community/screens/CommunityColors.h"
#include "app/features/community/screens/PostCell.h"
#include "app/screenkit/global/WaitView.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/ViewGlobal.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/text/SystemFont.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/KeyboardNotifications.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/AlertController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPixmap>

using namespace platform::ui;

namespace {

constexpr double kKeyboardSettleDelay = 0.25;
constexpr int kLineViewHeight = 6;
constexpr int kLikeButtonSize = 40;
constexpr int kInputHeight = 34;
const QColor kNoTrainerTint(0, 122, 255);

// Shift+Tab from the comment field goes to the High Five button drawn left
// of it, which hides while the field is being typed in: ending the editing
// shows it again, and it takes the focus instead of the list above.
class BackFromTheCommentField : public QObject
{
public:
    // The filter is a child of the field and is deleted with it, so nobody has to keep the
    // pointer. The button is watched through a QPointer because its lifetime is a separate matter.
    BackFromTheCommentField(QWidget *field, QWidget *highFive) : QObject(field), m_highFive(highFive)
    {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift+Tab usually arrives as Key_Backtab, but it can also come as Key_Tab with Shift
        // held, so both are accepted.
        const bool backtab = key->key() == Qt::Key_Backtab
                             || (key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ShiftModifier));
        // Returning false leaves the key to its usual handling. A disabled button cannot take the
        // focus, so it is not offered as a stop.
        if (!backtab || !m_highFive || !m_highFive->isEnabled())
            return false;
        // This has to come before the visibility test: losing the focus calls
        // textViewDidEndEditing(), whose layout brings the button back.
        static_cast<QWidget *>(watched)->clearFocus(); // the editing ends: the button shows again
        if (!m_highFive->isVisible()) {
            // Nothing to stop at: Shift+Tab goes on from the field as ever.
            static_cast<QWidget *>(watched)->setFocus(Qt::OtherFocusReason);
            return false;
        }
        m_highFive->setFocus(Qt::BacktabFocusReason);
        return true;
    }

private:
    QPointer<QWidget> m_highFive;
};

// Only spaces and tabs count as blank. Empty text is blank as well, since the loop finds nothing;
// text with a line break in it is not.
bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

} // namespace

KovaPostDetailViewController::KovaPostDetailViewController() = default;

KovaPostDetailViewController::~KovaPostDetailViewController()
{
    // The observers registered in viewDidLoad() capture a bare this, so they have to go before the
    // object does.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_keyboardTimer)
        m_keyboardTimer->invalidate();
    if (m_textView)
        m_textView->setDelegate(nullptr);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    // The full-screen picture is a child of the window, not of this screen's view, so it would
    // outlive the screen. If the window has already deleted it, the QPointer is null and nothing
    // is done.
    if (m_fullScreenImageView)
        delete m_fullScreenImageView.data();
}

void KovaPostDetailViewController::viewDidLoad()
{
    KovaCommunityBaseViewController::viewDidLoad();
    setTitle(kTitle);
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, Keyboard::kWillShowNotification,
                       [this](const platform::Notification &note) { keyboardWillShow(note.userInfo); });
    center.addObserver(this, Keyboard::kWillHideNotification,
                       [this](const platform::Notification &note) { keyboardWillHide(note.userInfo); });

    view()->setAutoFillBackground(true);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view()->setPalette(palette);

    // Everything below the bar sits on white, over the trainer's backdrop.
    m_scrollView = new QWidget(view());
    // A plain widget in spite of its name; the table does the scrolling. It carries the table and
    // the comment bar, so shrinking it for the keyboard moves both.
    m_scrollView->setAutoFillBackground(true);
    m_scrollView->setPalette(palette);
    m_tableView = new TableView(TableViewStyle::Plain, m_scrollView);
    m_tableView->setBackgroundColor(QColor(240, 240, 240));
    PostCell::registerCells(m_tableView);
    m_tableView->registerCellClass<CommentTableViewCell>(CommentTableViewCell::kIdentifier);
    m_tableView->setRowHeight(AutomaticDimension);
    m_tableView->setEstimatedRowHeight(400);
    setBaseTableView(m_tableView);
    // Adds the button at once if the screen already knows that the post is the user's own.
    // Otherwise loadPostDetails() calls it again when the loaded post shows that it is.
    configDeleteButton();

    m_lineView = new View(m_scrollView);
    const QColor line = CommunityColors::clampedColor(234 / 255.0, 234 / 255.0, 234 / 225.0, 0.0);
    QColor lineEnd = line;
    lineEnd.setAlphaF(0.1f);
    Gradient gradient;
    gradient.colors = {line, lineEnd};
    gradient.startPoint = QPointF(0.5, 0.0);
    gradient.endPoint = QPointF(0.5, 1.0);
    m_lineView->setGradient(gradient);
    m_lineView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_likeButton = new Button(m_scrollView);
    m_likeButton->setImage(Image::named(QStringLiteral("icLike")), ControlStateNormal);
    // The disabled look is the filled icon, so switching the button off also shows the high five
    // as given, including while one is being sent.
    m_likeButton->setImage(ImageGlobal::imageWithImageName(QStringLiteral("icLiked"), trainerBarColor(kNoTrainerTint)),
                           ControlStateDisabled);
    // Without a post yet the button starts disabled; loadPostDetails() sets it again from the
    // loaded post.
    m_likeButton->setEnabled(m_feedPostData && m_feedPostData->canIHighFive);
    // A picture button: screen readers (and the journeys) know it by name.
    m_likeButton->setAccessibleName(QStringLiteral("High Five"));
    connect(m_likeButton, &QAbstractButton::clicked, this, &KovaPostDetailViewController::didClickLikeButton);

    m_textView = new kovaPlaceHolderTextView(m_scrollView);
    m_textView->setFont(platform::ui::systemFontOfSize(14));
    m_textView->setStyleSheet(QStringLiteral("kovaPlaceHolderTextView { border: 1px solid rgb(210, 210, 210); "
                                             "border-radius: 4px; background: white; }"));
    m_textView->setPlaceholder(kCommentPlaceholder);
    // The placeholder goes as the user types: screen readers keep a name.
    m_textView->setAccessibleName(QStringLiteral("Comment"));
    m_textView->setDelegate(this);
    new BackFromTheCommentField(m_textView, m_likeButton);

    m_bottomView = new KovaPostDetailBottomView(view());
    m_bottomView->hide();

    dataArray().clear();
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

// Runs on each return to this screen too, not just on opening, so the post and comments are
// fetched anew after coming back from a pushed screen.
void KovaPostDetailViewController::viewWillAppear(bool animated)
{
    KovaCommunityBaseViewController::viewWillAppear(animated);
    firstLoadPostDetails();
}

void KovaPostDetailViewController::viewDidLayoutSubviews()
{
    KovaCommunityBaseViewController::viewDidLayoutSubviews();
    if (auto *navigation = navigationController()) {
        NavigationBar *bar = navigation->navigationBar();
        bar->setTranslucent(false);
        NavigationBarAppearance appearance = bar->standardAppearance();
        // A small pixmap of one colour is enough as the bar's background, as it looks the same at
        // any size.
        QPixmap background(10, 10);
        background.fill(trainerBarColor(kNoTrainerTint));
        appearance.backgroundImage = background;
        bar->setStandardAppearance(appearance);
    }
    const int width = view()->width();
    // Heights are worked out from the bottom up. In a view 600 high with a keyboard of 250, the
    // white area gets 350, and the table gets that less kCommentBarHeight. Both are held at 0 or
    // more for a keyboard that leaves too little room.
    const int scrollHeight = std::max(0, int(view()->height() - m_keyboardHeight));
    m_scrollView->setGeometry(0, 0, width, scrollHeight);
    const int tableHeight = std::max(0, scrollHeight - kCommentBarHeight);
    m_tableView->setGeometry(0, 0, width, tableHeight);
    // Lies over the table's last 6 pixels, not below them: with a table 300 high it starts at 294.
    m_lineView->setGeometry(0, std::max(0, tableHeight - kLineViewHeight), width, kLineViewHeight);
    // Last, because the bar's position is read from the table's new geometry.
    layoutCommentBar();
}

// Places the button and the field below the table. Called on its own when editing starts or ends,
// since only the bar changes then.
void KovaPostDetailViewController::layoutCommentBar()
{
    if (!m_tableView)
        return;
    const int width = view()->width();
    // QRect::bottom() is the last row inside the rectangle, so a table 300 high from y 0 gives
    // 299, and the bar starts at 300. right() below needs the same + 1.
    const int barTop = m_tableView->geometry().bottom() + 1;
    m_likeButton->setGeometry(10, barTop + (kCommentBarHeight - kLikeButtonSize) / 2, kLikeButtonSize, kLikeButtonSize);
    // The field takes the button's room while the button is hidden. With the button, its right
    // edge is 10 + 40 = 50, and 16 more puts the field at 66; without it the field starts at 15.
    // In a width of 320 the field is then 239 or 290 wide.
    m_textViewLeading = m_likeButtonHide ? 15 : m_likeButton->geometry().right() + 1 + 16;
    m_textView->setGeometry(int(m_textViewLeading), barTop + (kCommentBarHeight - kInputHeight) / 2,
                            std::max(0, int(width - 15 - m_textViewLeading)), kInputHeight);
    // The button follows the field, so a layout made before the post has loaded does not show it
    // alone. isVisibleTo() leaves out whether the view itself is on screen yet, where isVisible()
    // would give false until it is.
    m_likeButton->setHidden(m_likeButtonHide || !m_textView->isVisibleTo(view()));
}

void KovaPostDetailViewController::keyboardWillShow(const QVariantMap &userInfo)
{
    const QRect frame = Keyboard::endFrame(userInfo);
    const QPoint topLeft = view()->mapFromGlobal(frame.topLeft());
    // The frame comes in screen coordinates, so its top is mapped into the view first. With a view
    // 600 high and the keyboard's top at 350, 250 is covered; a top at 640 gives -40, held to 0.
    m_keyboardHeight = std::max(0, std::min(view()->height(), view()->height() - topLeft.y()));
    view()->update();
    viewDidLayoutSubviews();
    // Show and hide share one timer, and the later one cancels the earlier, so a keyboard that
    // opens and closes quickly does not leave two scrolls pulling in opposite directions.
    if (m_keyboardTimer)
        m_keyboardTimer->invalidate();
    QPointer<KovaPostDetailViewController> self(this);
    m_keyboardTimer = platform::Dispatch::runAfterDelay(kKeyboardSettleDelay, [self] {
        // False means the last row, so the newest end of the list sits right above the field being
        // typed in.
        if (self)
            self->scrollToTableViewTop(false);
    });
}

void KovaPostDetailViewController::keyboardWillHide(const QVariantMap &)
{
    // Set before the layout, which reads it to give the table its full height back.
    m_keyboardHeight = 0;
    viewDidLayoutSubviews();
    if (m_keyboardTimer)
        m_keyboardTimer->invalidate();
    QPointer<KovaPostDetailViewController> self(this);
    m_keyboardTimer = platform::Dispatch::runAfterDelay(kKeyboardSettleDelay, [self] {
        if (self)
            self->scrollToTableViewTop(true);
    });
}

// Scrolls to the post in row 0 for true, or to the last row for false.
void KovaPostDetailViewController::scrollToTableViewTop(bool top)
{
    const int tableHeight = std::max(0, m_scrollView->height() - kCommentBarHeight);
    // The height has to be right before scrolling, because the row is lined up with the table's
    // top or bottom edge.
    m_tableView->resize(m_tableView->width(), tableHeight);
    // With no rows there is nothing to scroll to, and the last index below would be -1.
    if (dataArray().isEmpty())
        return;
    if (top)
        m_tableView->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, false);
    else
        m_tableView->scrollToRowAtIndexPath({0, int(dataArray().size()) - 1}, TableViewScrollPosition::Bottom, false);
}

// Does nothing for other members' posts. viewDidLoad() and loadPostDetails() both call it, because
// ownership may be known on opening or only after the post has loaded.
void KovaPostDetailViewController::configDeleteButton()
{
    if (!m_isPostForLoggedUser)
        return;
    QPointer<KovaPostDetailViewController> self(this);
    auto item = BarButtonItem::withTitle(
        QStringLiteral("Delete"),
        [self] {
            if (self)
                self->didClickRightBarButtonItem();
        },
        BarButtonItem::Style::Done);
    item->setTintColor(Qt::white); // on the trainer's coloured bar
    navigationItem().setRightBarButtonItem(item);
}

// Only asks; the post is deleted from the alert's Delete button. The alert may outlast the screen,
// so the action checks self.
void KovaPostDetailViewController::didClickRightBarButtonItem()
{
    auto *alert = new AlertController(kDeleteTitle, kDeleteMessage);
    alert->addAction({QStringLiteral("Cancel"), AlertActionStyle::Cancel, {}});
    QPointer<KovaPostDetailViewController> self(this);
    alert->addAction({QStringLiteral("Delete"), AlertActionStyle::Default, [self] {
                          if (self)
                              self->deleteCurrentPost();
                      }});
    alert->show();
}

// Empty text means m_postId is no whole number; sendMessage() tests for that before posting.
QString KovaPostDetailViewController::postIdText() const
{
    const auto id = CommunityIds::wholeNumber(m_postId);
    return id ? QString::number(*id) : QString();
}

void KovaPostDetailViewController::deleteCurrentPost()
{
    const auto id = CommunityIds::wholeNumber(m_postId);
    if (!id)
        return; // an empty delete would never complete
    WaitView::showWithCustomText(QStringLiteral("Deleting..."));
    QPointer<KovaPostDetailViewController> self(this);
    // A copy travels with the request, so the opener is told the id that was really deleted and
    // the callback need not read m_postId.
    const QVariant deletedId = *id;
    communityAPIManager()->deletePostsWithPostIds(
        {deletedId}, [self, deletedId](bool, KovaCommunityAPIManager::Error error, const QString &action) {
            WaitView::hide();
            if (error) {
                GlobalAlerts::alertAndLogFailureForServiceAction(
                    action, error->code != KovaCommunityAPIManager::kServiceRefusedCode);
                return;
            }
            if (!self)
                return;
            // The block is copied out before it is called, so it stays valid if the call leads to
            // this screen's end. That is also why self is checked once more below.
            if (const auto block = self->deleteBlock())
                block(deletedId);
            if (self && self->navigationController())
                self->navigationController()->popViewControllerAnimated(true);
        });
}

// Collects what the log events share. True takes the id the screen was opened with, false the id
// of the loaded post, which is missing until a load succeeds. A key whose value is not known is
// left out.
QVariantMap KovaPostDetailViewController::postParameters(bool screenPostId) const
{
    QVariantMap parameters;
    const QVariant id = screenPostId ? m_postId : (m_feedPostData ? m_feedPostData->postId : QVariant());
    if (const auto number = CommunityIds::wholeNumber(id))
        parameters.insert(QStringLiteral("POST_ID"), *number);
    if (m_feedPostData && m_feedPostData->author) {
        if (!m_feedPostData->author->userType.isEmpty())
            parameters.insert(QStringLiteral("AUTHOR_TYPE"), m_feedPostData->author->userType);
        parameters.insert(QStringLiteral("AUTHOR_ID"), m_feedPostData->author->userId);
    }
    return parameters;
}

void KovaPostDetailViewController::sendMessage(const QString &text)
{
    // The keyboard goes down first, whatever the checks below decide, so an alert or the login
    // does not come up over it.
    m_textView->resignFirstResponder();
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(
            QStringLiteral("Connection Problem"),
            QStringLiteral("Cannot %1. Please check your internet connection and try again.").arg(QStringLiteral("post comment")));
        return;
    }
    // Nothing is sent after the login, as no completion is passed. The text stays in the field,
    // and the user presses Return again.
    if (!LoginManager::sharedInstance().isLoggedIn()) {
        LoginManager::sharedInstance().loginWithCompletion(nullptr);
        return;
    }
    // A comment of blanks is not sent, and one on its way is not sent twice.
    if (isBlank(text) || m_commentSending || postIdText().isEmpty())
        return;
    EventLogger::logEvent(QStringLiteral("SOCIAL_COMMENT_POSTING"), postParameters(true));
    WaitView::showWithCustomText(QStringLiteral("Posting..."));
    m_commentSending = true;
    QPointer<KovaPostDetailViewController> self(this);
    communityAPIManager()->postCommentWithPostId(
        postIdText(), text, [self](bool, KovaCommunityAPIManager::Error error, const QString &action) {
            WaitView::hide();
            // Reset ahead of the error check, so that a failed comment can be sent again.
            if (self)
                self->m_commentSending = false;
            if (error) {
                GlobalAlerts::alertAndLogFailureForServiceAction(
                    action, error->code != KovaCommunityAPIManager::kServiceRefusedCode);
                return;
            }
            if (!self)
                return;
            // The opener is told before this screen reloads. Its block may close the screen, so
            // self is tested again before the members below are used.
            if (const auto block = self->refreshBlock())
                block();
            if (!self)
                return;
            // Cleared only on success; after a failure the text is still there for another try.
            self->m_textView->setText(QString());
            // The new comment is not added by hand: the reload brings it in together with any that
            // others have written meanwhile.
            self->loadPostDetails();
            EventLogger::logEvent(QStringLiteral("SOCIAL_COMMENT_POSTED"), self->postParameters(true));
        });
}

// Shows or hides the field, the line and the button together. The button also obeys
// m_likeButtonHide, so it does not come up while the field is being edited.
void KovaPostDetailViewController::showCommentViews(bool show)
{
    m_textView->setVisible(show);
    m_lineView->setVisible(show);
    m_likeButton->setVisible(show && !m_likeButtonHide);
}

// Hides the bar until loadPostDetails() succeeds, so nobody can comment on or like a post that is
// not there. Reloads after a comment or high five skip this step, and the bar stays in place.
void KovaPostDetailViewController::firstLoadPostDetails()
{
    showCommentViews(false);
    loadPostDetails();
}

void KovaPostDetailViewController::loadPostDetails()
{
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(kNoNetworkTitle, kNoNetworkMessage);
        return;
    }
    WaitView::showWithCustomText(QStringLiteral("Loading..."));
    QPointer<KovaPostDetailViewController> self(this);
    communityAPIManager()->fetchPostDetailWithPostId(
        postIdText(), [self](std::shared_ptr<FeedPostData> post, KovaCommunityAPIManager::Error error,
                             const QString &action) {
            WaitView::hide();
            // An answer without an error but also without a post counts as a failure, and is
            // reported as a network one because no refusal came with it.
            if (error || !post) {
                GlobalAlerts::alertAndLogFailureForServiceAction(
                    action, !error || error->code != KovaCommunityAPIManager::kServiceRefusedCode);
                // Leaves only if this screen is on top. If another was pushed over it during the
                // load, the pop would remove that one instead.
                if (self && self->navigationController() && self->navigationController()->topViewController() == self)
                    self->navigationController()->popViewControllerAnimated(true);
                return;
            }
            if (!self)
                return;
            // Has to precede layoutCommentBar() below, which keeps the button hidden for as long
            // as the field is.
            self->showCommentViews(true);
            self->m_feedPostData = post;
            // The second test keeps the button off when a reload lands while a high five is still
            // on its way; the service may not have counted it yet.
            self->m_likeButton->setEnabled(post->canIHighFive && !self->isHighFiveSending(post));
            // Row 0 is the post and the comments follow in the order received, leaving out null
            // ones: three comments with one null among them make three rows in all.
            QList<CommunityRow> rows{post};
            for (const auto &comment : post->comments) {
                if (comment)
                    rows << comment;
            }
            self->dataArray() = rows;
            // The flag is tested first so the Delete button is added once, not again with each
            // reload.
            if (!self->m_isPostForLoggedUser && CommunityUtils::isPostForCurrentLoggedInUser(post)) {
                self->m_isPostForLoggedUser = true;
                self->configDeleteButton();
            }
            if (!self->dataArray().isEmpty())
                self->m_tableView->reloadData();
            self->layoutCommentBar();
            EventLogger::logEvent(QStringLiteral("SOCIAL_POST_DETAIL_LOADED"), self->postParameters(false));
        });
}

void KovaPostDetailViewController::didClickLikeButton()
{
    QPointer<KovaPostDetailViewController> self(this);
    // The base class sends the high five and calls back here. The reload then brings the new state
    // of the button from the service, and the opener is told so that its list can match.
    addHighfiveWithFeedPost(m_feedPostData, [self] {
        if (!self)
            return;
        self->loadPostDetails();
        if (self && self->refreshBlock())
            self->refreshBlock()();
    });
}

ImageView *KovaPostDetailViewController::fullScreenImageView()
{
    if (!m_fullScreenImageView) {
        // Placed in the window and not in this view, so that it can cover the navigation bar as
        // well. It is made once, kept hidden and used again for later pictures.
        QWidget *window = view()->window();
        m_fullScreenImageView = new ImageView(window);
        m_fullScreenImageView->setContentMode(ContentMode::ScaleAspectFill);
        m_fullScreenImageView->setClipsToBounds(true);
        m_fullScreenImageView->setBackgroundColor(Qt::black);
        QPointer<KovaPostDetailViewController> self(this);
        QPointer<ImageView> shown = m_fullScreenImageView;
        ViewGlobal::addTapAction(m_fullScreenImageView, [self, shown](GestureRecognizer &) {
            if (self)
                self->didTapGesture(shown);
        });
        // Gives screen readers the same way to close the picture that a tap gives, so both go
        // through didTapGesture().
        TapTargetAccessible::readAs(m_fullScreenImageView, QAccessible::Button, [self, shown] {
            if (self)
                self->didTapGesture(shown);
        });
        m_fullScreenImageView->setAccessibleName(QStringLiteral("Close picture"));
        m_fullScreenImageView->hide();
    }
    return m_fullScreenImageView;
}

void KovaPostDetailViewController::showFullScreenImage(const Image &image)
{
    ImageView *full = fullScreenImageView();
    full->setImage(image);
    // Taken anew each time, as the window may have changed size since the picture was last shown.
    full->setGeometry(full->parentWidget() ? full->parentWidget()->rect() : view()->rect());
    full->show();
    full->raise();
}

void KovaPostDetailViewController::didTapGesture(QWidget *tapped)
{
    // The null test matters: with no picture made, a null argument would equal the null pointer
    // and the next line would use it.
    if (tapped && tapped == m_fullScreenImageView)
        m_fullScreenImageView->hide();
}

int KovaPostDetailViewController::numberOfRowsInSection(TableView *, int)
{
    return int(dataArray().size());
}

double KovaPostDetailViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return AutomaticDimension;
}

TableViewCell *KovaPostDetailViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const CommunityRow row = dataArray().value(indexPath.row);
    // get_if() tells which kind the row holds, and the second test turns away an empty pointer. A
    // row that is neither a post nor a comment gets a blank cell at the end, because the table
    // needs one for each row it counts.
    if (const auto *post = std::get_if<std::shared_ptr<FeedPostData>>(&row); post && *post) {
        auto *cell = static_cast<PostCell *>(tableView->dequeueReusableCell(
            PostCell::reuseIdentifierOrBaseForPostType((*post)->postType), indexPath));
        cell->setFeedController(this);
        // Only a badge post has a picture to open. The cast gives null for the other kinds, which
        // are filled without the block.
        if (auto *badge = qobject_cast<BadgePostCell *>(cell)) {
            QPointer<KovaPostDetailViewController> self(this);
            badge->setClickImageBlock([self](const Image &image) {
                if (self)
                    self->showFullScreenImage(image);
            });
        }
        cell->setFeedPost(*post);
        return cell;
    }
    if (const auto *comment = std::get_if<std::shared_ptr<KovaComment>>(&row); comment && *comment) {
        auto *cell = static_cast<CommentTableViewCell *>(
            tableView->dequeueReusableCell(CommentTableViewCell::kIdentifier, indexPath));
        cell->setController(this);
        cell->setComment(*comment);
        return cell;
    }
    return new TableViewCell();
}

void KovaPostDetailViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    // A falling offset means the list moves back towards its top, and that puts the keyboard away:
    // from 120 to 90 ends the editing, from 90 to 120 does not. The last offset is stored each
    // time for the next comparison.
    const double offset = scrollView->contentOffset().y();
    if (offset < m_scrollViewOffsetY && m_textView)
        m_textView->resignFirstResponder();
    m_scrollViewOffsetY = offset;
}

void KovaPostDetailViewController::textViewDidBeginEditing(TextView &)
{
    // Set before the layout, which reads it to hide the button and widen the field.
    // textViewDidEndEditing() undoes both.
    m_likeButtonHide = true;
    layoutCommentBar();
}

void KovaPostDetailViewController::textViewDidEndEditing(TextView &)
{
    m_likeButtonHide = false;
    layoutCommentBar();
}

bool KovaPostDetailViewController::textViewShouldChangeText(TextView &textView, int, int length,
                                                            const QString &replacement)
{
    // Return is looked at first, so it always sends whatever the length.
    if (replacement == QStringLiteral("\n")) {
        // Refusing the change keeps the line break out of the text. Only a lone line break sends;
        // pasted text that contains one among other characters goes on to the length check.
        sendMessage(textView.toPlainText());
        return false;
    }
    // An edit that would pass the limit is refused whole; the text already
    // typed is never shortened.
    const qsizetype current = textView.toPlainText().size();
    // The length is that of the text after the edit: with 100 characters typed, replacing 5
    // selected ones by 8 gives 103. Reaching the limit exactly is allowed, and deleting shortens
    // the text, so it still works at the limit. QString counts UTF-16 units, so many emoji count
    // as two or more.
    return current - length + replacement.size() <= kMaximumCommentLength;
}
