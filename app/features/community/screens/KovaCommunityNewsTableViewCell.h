#pragma once

#include "app/services/community/CommunityRecords.h"
#include "app/screenkit/widgets/TapLinkLabel.h"
#include "platform/tables/TableViewCell.h"
#include "platform/views/ImageView.h"

#include <QLabel>

#include <functional>
#include <memory>

// One item of the community news: the other person's round avatar, the
// sentence "<name> liked your post." or "<name> commented on your post."
// (types "highFive" and "comment", letter case counting; any other type
// shows the name alone) and, for a comment, the comment below it.
//
// A tap on the avatar or on the name calls userSelectBlock; a tap anywhere
// else is left to the table (the row opens the post). setContent() rebuilds
// every text and the avatar, so nothing of an earlier item survives reuse.
class KovaCommunityNewsTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("KovaCommunityNewsTableViewCell");
    static inline const QString kHighFiveType = QStringLiteral("highFive");
    static inline const QString kCommentType = QStringLiteral("comment");
    static inline const QString kLikedSentence = QStringLiteral(" liked your post.");
    static inline const QString kCommentedSentence = QStringLiteral(" commented on your post.");

    explicit KovaCommunityNewsTableViewCell(Style style = Style::Default, const QString &reuseIdentifier = kIdentifier,
                                            QWidget *parent = nullptr);

    std::shared_ptr<KovaNew> content() const { return m_content; }
    void setContent(const std::shared_ptr<KovaNew> &content);
    void setUserSelectBlock(std::function<void()> block) { m_userSelectBlock = std::move(block); }

    void didClickTapGesture();

    platform::ui::ImageView *userImageView() const { return m_userImageView; }
    TapLinkLabel *userLabel() const { return m_userLabel; }
    QLabel *commentLabel() const { return m_commentLabel; }

    double preferredHeight(double width) const override;

protected:
    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    struct Frames
    {
        QRect avatar, user, comment;
        double height = 0;
    };
    Frames framesForWidth(double width) const;

    std::shared_ptr<KovaNew> m_content;
    std::function<void()> m_userSelectBlock;
    platform::ui::ImageView *m_userImageView = nullptr;
    TapLinkLabel *m_userLabel = nullptr;
    QLabel *m_commentLabel = nullptr;
};
