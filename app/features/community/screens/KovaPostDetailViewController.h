/*
 * Acts as its own table data source, table delegate and text view delegate, so row requests,
 * scrolling and edits of the comment input all come back to this one object. The opener hands in a
 * post id and an ownership flag through plain setters, while the loaded post is held apart from
 * them as a shared FeedPostData. The keyboard height, scroll offset and like-button flag are
 * members, so what one callback stores is there for the next. The view accessors hand out raw
 * pointers that can be null, so callers have to check them.
 */
#pragma once

#include "app/features/community/screens/KovaCommunityBaseViewController.h"
#include "app/features/community/screens/KovaPostDetailBottomView.h"
#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/TextView.h"
#include "platform/views/View.h"

#include <QPointer>
#include <QVariant>

#include <memory>

namespace platform {
// A forward declaration is enough, because a shared_ptr to an incomplete type can be declared and
// copied. Only code that creates or uses the timer needs the full definition.
class Timer;
}

// One post in full: its post cell first, then a row per comment, and below
// them a comment bar with the high-five button and the comment input (255
// characters at most; Return sends). The author gets a Delete button; a
// deleted post is reported to the opener by its id and the screen pops. The
// post is fetched again on every appearance.
class KovaPostDetailViewController : public KovaCommunityBaseViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::TextViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kMaximumCommentLength = 255;
    static constexpr int kCommentBarHeight = 48;
    // Inline static members give every source file that includes this header the same string
    // object. They are filled during static initialization, so the initializer of a global in
    // another source file must not count on them.
    static inline const QString kTitle = QStringLiteral("Post Detail");
    // What the empty comment input shows.
    static inline const QString kCommentPlaceholder = QStringLiteral("Add a comment");
    static inline const QString kNoNetworkTitle = QStringLiteral("No Network");
    static inline const QString kNoNetworkMessage = QStringLiteral(
        "You cannot connect with your buddies while you are not connected to the internet.  Please try again "
        "when you have internet access.");
    static inline const QString kDeleteTitle = QStringLiteral("Delete Post");
    static inline const QString kDeleteMessage = QStringLiteral("Are you sure you want to delete the post?");

    KovaPostDetailViewController();
    ~KovaPostDetailViewController() override;

    QVariant postId() const { return m_postId; }
    // Only stores the id: no fetch starts here, and m_feedPostData keeps whatever post it already
    // held.
    void setPostId(const QVariant &postId) { m_postId = postId; }
    bool isPostForLoggedUser() const { return m_isPostForLoggedUser; }
    // Only stores the flag, which starts as false; no view is updated from here.
    void setIsPostForLoggedUser(bool own) { m_isPostForLoggedUser = own; }
    // Null at first. The caller shares ownership, so a post it holds stays alive even after the
    // controller switches to another one.
    std::shared_ptr<FeedPostData> feedPostData() const { return m_feedPostData; }

    platform::ui::TableView *tableView() const { return m_tableView; }
    kovaPlaceHolderTextView *textView() const { return m_textView; }
    platform::ui::Button *likeButton() const { return m_likeButton; }
    platform::ui::View *lineView() const { return m_lineView; }
    QWidget *scrollView() const { return m_scrollView; }
    KovaPostDetailBottomView *bottomView() const { return m_bottomView; }
    // Null until a picture was first shown full screen.
    platform::ui::ImageView *fullScreenImageViewIfMade() const { return m_fullScreenImageView; }
    bool likeButtonHide() const { return m_likeButtonHide; }
    double keyboardHeight() const { return m_keyboardHeight; }
    double textViewLeading() const { return m_textViewLeading; }

    void keyboardWillShow(const QVariantMap &userInfo);
    void keyboardWillHide(const QVariantMap &userInfo);
    void scrollToTableViewTop(bool top);
    void configDeleteButton();
    void didClickRightBarButtonItem();
    void deleteCurrentPost();
    void sendMessage(const QString &text);
    void showCommentViews(bool show);
    void firstLoadPostDetails();
    void loadPostDetails();
    void didClickLikeButton();
    void showFullScreenImage(const platform::ui::Image &image);
    void didTapGesture(QWidget *tapped);
    // Not const, unlike fullScreenImageViewIfMade(). Code that only wants to know whether the view
    // exists should call that one, since it returns the pointer as it stands.
    platform::ui::ImageView *fullScreenImageView();

    // Table.
    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;

    // Comment input.
    void textViewDidBeginEditing(platform::ui::TextView &textView) override;
    void textViewDidEndEditing(platform::ui::TextView &textView) override;
    // The edit arrives as a range to replace plus its new text, so the resulting length is the old
    // length minus length plus the replacement's size. With 250 characters, replacing 10 by 15
    // gives 255, exactly kMaximumCommentLength; replacing 10 by 16 goes over it.
    bool textViewShouldChangeText(platform::ui::TextView &textView, int start, int length,
                                  const QString &replacement) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    QString postIdText() const;
    QVariantMap postParameters(bool screenPostId) const;
    void layoutCommentBar();

    QVariant m_postId;
    bool m_isPostForLoggedUser = false;
    std::shared_ptr<FeedPostData> m_feedPostData;

    // A QPointer watches a widget without owning it: clearing one deletes nothing, and deleting
    // the widget elsewhere sets it to null.
    QPointer<QWidget> m_scrollView;
    QPointer<platform::ui::TableView> m_tableView;
    QPointer<platform::ui::View> m_lineView;
    QPointer<kovaPlaceHolderTextView> m_textView;
    QPointer<platform::ui::Button> m_likeButton;
    QPointer<KovaPostDetailBottomView> m_bottomView;
    QPointer<platform::ui::ImageView> m_fullScreenImageView;

    double m_scrollViewOffsetY = 0;
    bool m_likeButtonHide = false;
    double m_keyboardHeight = 0;
    double m_textViewLeading = 15;
    bool m_commentSending = false;
    // Resetting this pointer destroys the timer only when no other copy of it is held.
    std::shared_ptr<platform::Timer> m_keyboardTimer;
};
