#pragma once

#include "app/screenkit/global/IndicatorView.h"
#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "platform/ui/ViewController.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {
class BarButtonItem;
} // namespace platform::ui

// The post composer: posts one picture with a message to the community
// feed, shared with Friends, Public or Private. The caller sets the
// picture, the post kind (0 badge, 1 workout, 2 programme) and the success
// block, and presents it in a new navigation controller.
//
// Post sends the picture, the message as typed (it may be empty) and the
// share-with button's title through BadgeNetworkHelper. While that request
// runs Post is disabled, so one tap sends one post. A post the service did
// not accept ("success" not true) or that failed shows the server alert and
// leaves the screen as it was (message, picture and choice kept, Post
// enabled again). An accepted post closes the screen and runs the success
// block once it has gone; the request keeps the screen alive, so a post
// accepted after Cancel still runs it. Main thread only.
class KovaShareViewController : public platform::ui::ViewController
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Share");
    static inline const QString kShareWithTitle = QStringLiteral("Share with");
    static inline const QString kNoInternetMessage = QStringLiteral("No Internet Connection");
    static inline const QString kServerAlertMessage = QStringLiteral("Server is not responding, please try again.");
    static inline const QString kBadgePlaceholder = QStringLiteral("I've earned a new badge!");
    static inline const QString kRunPlaceholder = QStringLiteral("How are you feeling after this run?");

    // The share-with choices, in the sheet's order.
    enum ShareType { ShareTypeFriends = 0, ShareTypePublic = 1, ShareTypePrivate = 2 };
    static QString titleForShareType(int shareType);
    static QString iconForShareType(int shareType);
    // The badge text for kind 0, the run text for any other.
    static QString placeholderForPostType(int sharePostType);

    KovaShareViewController();
    ~KovaShareViewController() override;

    QImage sharedImage() const { return m_sharedImage; }
    void setSharedImage(const QImage &image) { m_sharedImage = image; }
    int sharePostType() const { return m_sharePostType; }
    void setSharePostType(int type) { m_sharePostType = type; }
    void setSuccessBlock(std::function<void()> block) { m_successBlock = std::move(block); }

    platform::ui::Button *communityTypeButton() const { return m_communityTypeButton; }
    platform::ui::ImageView *shareImageView() const { return m_shareImageView; }
    kovaPlaceHolderTextView *contentView() const { return m_contentView; }
    QWidget *shareWithView() const { return m_shareWithView; }
    platform::ui::ImageView *arrowImageView() const { return m_arrowImageView; }
    IndicatorView *indicatorView() const { return m_indicatorView; }
    // The picture over the whole key window; made on first read.
    platform::ui::ImageView *fullScreenImageView();
    int shareType() const { return m_shareType; }
    std::shared_ptr<platform::ui::BarButtonItem> postItem() const { return m_postItem; }
    bool isPosting() const { return m_posting; }

    // Cancel: closes the screen without posting.
    void didClickLeftBarButtonItem();
    // Post.
    void didClickRightBarButtonItem();
    // A tap on the preview, the full-screen picture or the share-with row.
    void didTapGesture(QWidget *tapped);
    // The return key ends editing and is refused; any other change is taken.
    bool textViewShouldChangeTextInRange(const QString &replacementText);
    // Gives the share-with button the choice's title and icon.
    void chooseShareType(int shareType);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finishPost(bool accepted);
    void closeFullScreenImage();

    QImage m_sharedImage;
    int m_sharePostType = 0;
    std::function<void()> m_successBlock;
    QPointer<platform::ui::Button> m_communityTypeButton;
    QPointer<platform::ui::ImageView> m_shareImageView;
    QPointer<kovaPlaceHolderTextView> m_contentView;
    QPointer<QWidget> m_shareWithView;
    QPointer<QWidget> m_shareWithLabel;
    QPointer<platform::ui::ImageView> m_arrowImageView;
    QPointer<platform::ui::ImageView> m_fullScreenImageView;
    QPointer<IndicatorView> m_indicatorView;
    std::shared_ptr<platform::ui::BarButtonItem> m_postItem;
    int m_shareType = ShareTypeFriends;
    bool m_posting = false;
    // Set by Cancel: a post that fails afterwards is not alerted over
    // whatever screen the user has gone on to.
    bool m_cancelled = false;
};
