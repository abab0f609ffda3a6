/*
 * Runs the screen that composes a post: it builds the preview, message and share-with row, reacts
 * to taps on them, and sends the result. Taps on the preview, the full-screen picture and the row
 * meet in didTapGesture, which tells them apart by widget. Post goes through
 * didClickRightBarButtonItem, and both outcomes of the request end in finishPost, which undoes the
 * busy state before it looks at the result. The picture and post kind are read while the view
 * loads, so they have to be set before that.
 */
#include "app/features/community/sharing/KovaShareViewController.h"
#include "app/screenkit/widgets/TapTargetAccessible.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/global/ActionSheet.h"
#include "app/screenkit/global/IndicatorView.h"
#include "app/services/badges/BadgeNetworkHelper.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/ViewGlobal.h"
#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"

#include <QKeyEvent>
#include <QLabel>

using platform::ui::BundledFont;

namespace {

struct ShareWithChoice
{
    const char *title;
    const char *icon;
};

// Indexed by ShareType, so the order here must match the enum's.
constexpr ShareWithChoice kChoices[] = {
    {"Friends", "icFriends.png"},
    {"Public", "icPublic.png"},
    {"Private", "icPrivate.png"},
};

const QColor kSeparatorColor(0xd9, 0xd9, 0xd9);
const QColor kRowTextColor(0x4a, 0x4a, 0x4a);

} // namespace

KovaShareViewController::KovaShareViewController() = default;

KovaShareViewController::~KovaShareViewController()
{
    // The full-screen picture lives on the window while shown, else with us.
    if (m_fullScreenImageView && !m_fullScreenImageView->parentWidget())
        delete m_fullScreenImageView.data();
}

QString KovaShareViewController::titleForShareType(int shareType)
{
    // The range check guards the array: 2 gives "Private", while -1 or 3 gives an empty string.
    return shareType >= 0 && shareType <= ShareTypePrivate ? QString::fromLatin1(kChoices[shareType].title) : QString();
}

QString KovaShareViewController::iconForShareType(int shareType)
{
    return shareType >= 0 && shareType <= ShareTypePrivate ? QString::fromLatin1(kChoices[shareType].icon) : QString();
}

QString KovaShareViewController::placeholderForPostType(int sharePostType)
{
    return sharePostType == BadgeNetworkHelper::PostTypeBadge ? kBadgePlaceholder : kRunPlaceholder;
}

void KovaShareViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget *root = view();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);

    // The bar button actions hold the screen weakly. The screen owns m_postItem, so a strong
    // pointer in its action would make the two keep each other alive.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    navigationItem().setTitle(kTitle);
    navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withTitle(QStringLiteral("Cancel"), [weakSelf] {
        if (auto self = std::static_pointer_cast<KovaShareViewController>(weakSelf.lock()))
            self->didClickLeftBarButtonItem();
    }));
    m_postItem = platform::ui::BarButtonItem::withTitle(QStringLiteral("Post"), [weakSelf] {
        if (auto self = std::static_pointer_cast<KovaShareViewController>(weakSelf.lock()))
            self->didClickRightBarButtonItem();
    });
    navigationItem().setRightBarButtonItem(m_postItem);

    m_shareImageView = new platform::ui::ImageView(root);
    m_shareImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    // The preview takes its picture once, here; a later setSharedImage changes what is posted but
    // not what is shown.
    m_shareImageView->setImage(platform::ui::Image(m_sharedImage, m_sharedImage.devicePixelRatio()));
    ViewGlobal::addTapAction(m_shareImageView,
                             [this](platform::ui::GestureRecognizer &) { didTapGesture(m_shareImageView); });
    // Read as a button from the start: naming the view first would make a
    // reader take it for a plain view.
    TapTargetAccessible::readAs(m_shareImageView, QAccessible::Button, [this] { didTapGesture(m_shareImageView); });
    m_shareImageView->setAccessibleName(QStringLiteral("Picture"));

    m_contentView = new kovaPlaceHolderTextView(root);
    m_contentView->setFont(BundledFont::systemFont(15));
    m_contentView->setFrameShape(QFrame::NoFrame);
    m_contentView->setPlaceholder(placeholderForPostType(m_sharePostType));
    m_contentView->setPlaceholderColor(QColor::fromRgbF(175 / 255.0, 175 / 255.0, 175 / 255.0, 1.0));
    // Lets eventFilter see the return key before the text view would insert a line break.
    m_contentView->installEventFilter(this);
    m_contentView->setAccessibleName(QStringLiteral("Message"));

    auto *row = new platform::ui::View(root);
    row->setBackgroundColor(Qt::white);
    row->setBorder(1, kSeparatorColor);
    m_shareWithView = row;
    auto *label = new QLabel(kShareWithTitle, row);
    label->setTextFormat(Qt::PlainText);
    label->setFont(BundledFont::systemFont(15));
    label->setStyleSheet(QStringLiteral("color: #4a4a4a"));
    // Passes the tap on to the row behind it, as the button does below.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shareWithLabel = label;
    m_communityTypeButton = new platform::ui::Button(row);
    m_communityTypeButton->setTitleFont(BundledFont::systemFont(15));
    m_communityTypeButton->setTitleColor(kRowTextColor);
    // The row takes the tap wherever it lands, the button included.
    m_communityTypeButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_arrowImageView = new platform::ui::ImageView(row);
    m_arrowImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    // There may be no current trainer; the arrow then takes the row's text colour.
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    m_arrowImageView->setImage(ImageGlobal::imageWithImageName(QStringLiteral("btnArrow.png"),
                                                               trainer ? trainer->highlightColor() : kRowTextColor));
    ViewGlobal::addTapAction(row, [this](platform::ui::GestureRecognizer &) { didTapGesture(m_shareWithView); });
    // Read as the button it stands in for, named by its title.
    TapTargetAccessible::readAs(row, QAccessible::Button, [this] { didTapGesture(m_shareWithView); });
    row->setAccessibleName(kShareWithTitle);
    // Comes after the button is made, because chooseShareType writes the title and icon straight
    // into it.
    chooseShareType(m_shareType);

    m_indicatorView = IndicatorView::laxIndicatorViewInParent(root, false);
    m_contentView->setFocus();
}

void KovaShareViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    const int w = view()->width();
    // The navigation bar lies over the top of the view.
    const int top = navigationController() ? platform::ui::NavigationBar::kHeight : 0;
    // Preview and message sit side by side: the picture ends at x = 105, and the text runs from
    // 115 to 10 short of the right edge.
    m_shareImageView->setGeometry(15, top + 15, 90, 90);
    m_contentView->setGeometry(115, top + 10, w - 125, 110);
    // One pixel wider than the view on each side, so the border's left and right edges fall
    // outside and just the top and bottom lines show.
    m_shareWithView->setGeometry(-1, top + 135, w + 2, 50);
    m_shareWithLabel->setGeometry(16, 0, 110, 50);
    // In a view 375 wide the button spans 225 to 341 and the arrow 351 to 360, measured within the
    // row.
    m_communityTypeButton->setGeometry(w - 150, 5, 116, 40);
    m_arrowImageView->setGeometry(w - 24, 17, 9, 15);
}

platform::ui::ImageView *KovaShareViewController::fullScreenImageView()
{
    if (!m_fullScreenImageView) {
        // Made without a parent, so no widget owns it until it is shown; the destructor deletes it
        // if it ends up without one. It is made once and used again for later taps.
        auto *image = new platform::ui::ImageView(nullptr);
        image->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        image->setImage(platform::ui::Image(m_sharedImage, m_sharedImage.devicePixelRatio()));
        image->setBackgroundColor(Qt::black);
        image->setClipsToBounds(true);
        ViewGlobal::addTapAction(image,
                                 [this](platform::ui::GestureRecognizer &) { didTapGesture(m_fullScreenImageView); });
        TapTargetAccessible::readAs(image, QAccessible::Button, [this] { didTapGesture(m_fullScreenImageView); });
        image->setAccessibleName(QStringLiteral("Close picture"));
        m_fullScreenImageView = image;
    }
    return m_fullScreenImageView;
}

void KovaShareViewController::didTapGesture(QWidget *tapped)
{
    // The full-screen picture's pointer is null until its first use, so a null `tapped` would
    // otherwise match it and be handled as a tap on that picture.
    if (!tapped)
        return;
    if (tapped == m_shareImageView) {
        // The message gives up the focus while the picture covers it, and gets it back when the
        // picture is tapped away.
        m_contentView->clearFocus();
        platform::ui::Window *window = platform::ui::Window::keyWindow();
        if (!window)
            return;
        platform::ui::ImageView *image = fullScreenImageView();
        // The window becomes the parent so that the picture covers the navigation bar too.
        // Changing the parent hides the widget, so show() has to follow.
        image->setParent(window);
        image->setGeometry(window->rect());
        image->show();
        image->raise();
    } else if (tapped == m_fullScreenImageView) {
        closeFullScreenImage();
        m_contentView->setFocus();
    } else if (tapped == m_shareWithView) {
        // The titles are listed in ShareType order, which lets the handler below turn a button
        // index into a choice by subtraction.
        auto *sheet = new ActionSheet(kShareWithTitle, QStringLiteral("Cancel"), QString(),
                                      {titleForShareType(ShareTypeFriends), titleForShareType(ShareTypePublic),
                                       titleForShareType(ShareTypePrivate)});
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        // The sheet may answer after this screen has gone, so the handler checks the weak pointer
        // before it touches anything.
        sheet->showInView(view(), [weakSelf](ActionSheet &shown, int buttonIndex) {
            auto self = std::static_pointer_cast<KovaShareViewController>(weakSelf.lock());
            if (!self || buttonIndex == shown.cancelButtonIndex())
                return;
            // If the first choice had index 1, button 2 would give 2 - 1 = 1, Public. The range
            // check drops an index that belongs to no choice.
            const int choice = buttonIndex - shown.firstOtherButtonIndex();
            if (choice >= ShareTypeFriends && choice <= ShareTypePrivate)
                self->chooseShareType(choice);
        });
    }
}

void KovaShareViewController::closeFullScreenImage()
{
    // Having a parent is the mark of being shown, so a call when the picture is not up does
    // nothing. Detaching it hands it back to this controller; left on the window, it would be
    // deleted with it.
    if (m_fullScreenImageView && m_fullScreenImageView->parentWidget()) {
        m_fullScreenImageView->hide();
        m_fullScreenImageView->setParent(nullptr);
    }
}

// The title set here is also what Post sends as the audience; m_shareType itself is not sent.
// Rewording a title therefore changes the request. Expects one of the three ShareType values,
// since any other blanks the button.
void KovaShareViewController::chooseShareType(int shareType)
{
    m_shareType = shareType;
    m_communityTypeButton->setImage(platform::ui::Image::named(iconForShareType(shareType)));
    m_communityTypeButton->setTitle(titleForShareType(shareType));
}

bool KovaShareViewController::textViewShouldChangeTextInRange(const QString &replacementText)
{
    if (replacementText == QLatin1String("\n")) {
        m_contentView->clearFocus();
        return false;
    }
    return true;
}

bool KovaShareViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_contentView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and the keypad's Enter both count as a line break. The answer is inverted because
        // a filter returns true to swallow an event: a refused change means the key never reaches
        // the text view.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return !textViewShouldChangeTextInRange(QStringLiteral("\n"));
    }
    return ViewController::eventFilter(watched, event);
}

void KovaShareViewController::didClickLeftBarButtonItem()
{
    // A request already under way is not stopped. From here on its failure stays silent, while its
    // success still goes through finishPost to the caller's block.
    m_cancelled = true;
    if (m_contentView)
        m_contentView->clearFocus();
    // The full-screen picture hangs on the window, not on this view, so it would stay up after the
    // screen closes.
    closeFullScreenImage();
    dismissViewControllerAnimated(true);
}

void KovaShareViewController::didClickRightBarButtonItem()
{
    // One post at a time: a second tap while the first is under way would
    // post the picture twice.
    if (m_posting)
        return;
    // Checked before the busy state is set, so there is nothing to undo and the user can press
    // Post again at once.
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(QString(), kNoInternetMessage);
        return;
    }
    // The busy state is complete before the request starts, so finishPost finds it in place
    // however soon the answer comes.
    m_posting = true;
    m_postItem->setEnabled(false);
    m_indicatorView->startAnimating();
    // The request holds the screen until it ends, so an accepted post runs
    // the success block even after Cancel.
    auto self = std::static_pointer_cast<KovaShareViewController>(shared_from_this());
    // An answer that does not report success and a request that fails are treated alike: both
    // reach finishPost as false.
    BadgeNetworkHelper().postBadgeWithImage(
        m_sharedImage, m_contentView->text(), m_communityTypeButton->titleForState(platform::ui::ControlStateNormal),
        m_sharePostType, [self](const QVariant &answer) { self->finishPost(Global::isServiceSuccess(answer)); },
        [self](const platform::Error &) { self->finishPost(false); });
}

// Ends the busy state first, for either result, so that a refused post can be tried again with the
// same message and picture.
void KovaShareViewController::finishPost(bool accepted)
{
    m_posting = false;
    m_indicatorView->stopAnimating();
    m_postItem->setEnabled(true);
    if (!accepted) {
        // After Cancel the user is on another screen, where this alert would make no sense.
        if (!m_cancelled)
            GlobalAlerts::alertWithTitle(QString(), kServerAlertMessage);
        return;
    }
    if (m_contentView)
        m_contentView->clearFocus();
    // The picture may have been opened while the request was running, and it would outlast the
    // screen on the window.
    closeFullScreenImage();
    // The caller's block (a "Posted" badge over its own screen) runs once
    // this screen has gone.
    dismissViewControllerAnimated(true, [block = m_successBlock] {
        if (block)
            block();
    });
}
