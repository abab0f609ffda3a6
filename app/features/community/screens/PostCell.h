#pragma once

#include "app/services/community/FeedPostData.h"
#include "app/features/community/screens/PostImageView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/AttributedString.h"
#include "platform/views/Button.h"
#include "platform/views/View.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class KovaCommunityBaseViewController;

// One community post in a list: the card with the author's avatar, name,
// age and caption on top, the kind's own middle part (postView), and below
// the high-five line, the comments that came with the post and the
// high-five and comment buttons. Names in the texts open the person's
// profile through the host screen (feedController). The host screens are
// the feeds, the profile and the post detail, all community base screens;
// in the post detail the card is square and edge to edge, without the
// comments and the buttons.
//
// setFeedPost() rebuilds every text, picture, spacing and handler from the
// post, so nothing of an earlier post survives reuse. Rows have automatic
// height: preferredHeight() lays the cell out for the width.
class PostCell : public platform::ui::TableViewCell
{
    Q_OBJECT
public:
    using PostBlock = std::function<void(const std::shared_ptr<FeedPostData> &post)>;

    static inline const QString kWorkoutPostCell = QStringLiteral("WorkoutPostCell");
    static inline const QString kImagePostCell = QStringLiteral("ImagePostCell");
    static inline const QString kBadgePostCell = QStringLiteral("BadgePostCell");
    // The identifier of the base cell, for post kinds without a cell kind.
    static inline const QString kPostCell = QStringLiteral("PostCell");
    static inline const QString kEmptyPostNote = QStringLiteral("Like or leave a comment");

    // The cell kind of a post type, ignoring case; none for other types.
    static std::optional<QString> reuseIdentifierForPostType(const QString &postType);
    // The kind's identifier, or the base cell's for any other type.
    static QString reuseIdentifierOrBaseForPostType(const QString &postType);
    // Registers the four cell kinds on a table under their identifiers.
    static void registerCells(platform::ui::TableView *table);

    explicit PostCell(Style style = Style::Default, const QString &reuseIdentifier = kPostCell,
                      QWidget *parent = nullptr);
    ~PostCell() override;

    KovaCommunityBaseViewController *feedController() const;
    void setFeedController(KovaCommunityBaseViewController *controller);
    std::shared_ptr<FeedPostData> feedPost() const { return m_feedPost; }
    virtual void setFeedPost(const std::shared_ptr<FeedPostData> &post);

    void setLikeBlock(PostBlock block) { m_likeBlock = std::move(block); }
    void setCommentBlock(PostBlock block) { m_commentBlock = std::move(block); }

    void setCaptionLabelHidden(bool hidden);
    void setLikesLabelHidden(bool hidden);
    void setPostCommentsLabelHidden(bool hidden);
    void setLikesAndCommentButtonHidden(bool hidden);
    // Has the host's table measure the rows in sight again, when this cell
    // is among them.
    void refreshTableViewInController();
    static platform::ui::AttributedString multiColorLabelWithLeftText(const QString &leftText,
                                                                      const QVariantMap &leftAttributes,
                                                                      const std::optional<QString> &rightText,
                                                                      const QVariantMap &rightAttributes);
    bool isFromPostDetailVC() const;
    platform::ui::AttributedString assembleHighFiveString() const;
    void addLikesAndComments(const std::shared_ptr<FeedPostData> &post);

    void didClickLikeButton();
    void didClickCommentButton();

    double preferredHeight(double width) const override;

    // Views, for hosts and tests.
    platform::ui::View *bgView() const { return m_bgView; }
    platform::ui::View *postView() const { return m_postView; }
    platform::ui::ImageView *profilePhotoImgView() const { return m_profilePhotoImgView; }
    PostTapLinkLabel *displayNameLbl() const { return m_displayNameLbl; }
    QLabel *postTimeLbl() const { return m_postTimeLbl; }
    QLabel *captionLbl() const { return m_captionLbl; }
    PostTapLinkLabel *likesLabel() const { return m_likesLabel; }
    PostTapLinkLabel *postCommentsLabel() const { return m_postCommentsLabel; }
    platform::ui::Button *likesButton() const { return m_likesButton; }
    platform::ui::Button *commentsButton() const { return m_commentsButton; }
    QWidget *buttonContainerView() const { return m_buttonContainerView; }

    // The spacings the design ties the parts with.
    double topSpaceCaptionLabelToProfilePhoto() const { return m_topSpaceCaption; }
    double topSpaceLikesLabelToSuperView() const { return m_topSpaceLikes; }
    double topSpacePostCommentLabelToLikesLabel() const { return m_topSpaceComments; }
    double topSpaceButtonContainerViewToPostCommentLabel() const { return m_topSpaceButtons; }
    double heightButtonContainerView() const { return m_heightButtons; }

protected:
    // The middle part's height at its width, and placing its content.
    virtual double postViewHeight(double width) const;
    virtual void layoutPostView(const QSize &size);
    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    struct Frames
    {
        QRect card, top, avatar, name, time, caption, post, bottom, likes, comments, buttons;
        double height = 0;
    };
    Frames framesForWidth(double width) const;
    void adjustForPostDetail();
    void setTappableLinks();

    QPointer<KovaCommunityBaseViewController> m_feedController;
    std::shared_ptr<FeedPostData> m_feedPost;
    PostBlock m_likeBlock;
    PostBlock m_commentBlock;

    platform::ui::View *m_bgView = nullptr;
    QWidget *m_topView = nullptr;
    platform::ui::View *m_postView = nullptr;
    QWidget *m_bottomView = nullptr;
    platform::ui::ImageView *m_profilePhotoImgView = nullptr;
    PostTapLinkLabel *m_displayNameLbl = nullptr;
    QLabel *m_postTimeLbl = nullptr;
    QLabel *m_captionLbl = nullptr;
    PostTapLinkLabel *m_likesLabel = nullptr;
    PostTapLinkLabel *m_postCommentsLabel = nullptr;
    QWidget *m_buttonContainerView = nullptr;
    platform::ui::Button *m_likesButton = nullptr;
    platform::ui::Button *m_commentsButton = nullptr;

    double m_topSpaceCaption = 18;
    double m_topSpaceLikes = 18;
    double m_topSpaceComments = 18;
    double m_topSpaceButtons = 0;
    double m_heightButtons = 39;
    bool m_edgeToEdge = false;

    QVariantMap m_headerLeftAttrDict;
    QVariantMap m_noteLeftAttrDict;
    QVariantMap m_commentsLeftAttrDict;
    QVariantMap m_commentsRightAttrDict;
};
