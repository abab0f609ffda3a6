/*
 * Shows one comment as an avatar beside a name, an age and a wrapped message. setComment fills the
 * views and lays them out at once, while preferredHeight measures the message as layoutSubviews
 * does, so the two must be changed together. A tap on the name takes the author from the tapped
 * text's attributes and hands it to the controller given through setController.
 */
#include "app/features/community/screens/CommentTableViewCell.h"

#include "app/services/community/KovaAuthor.h"
#include "app/features/community/screens/CommunityColors.h"
#include "app/features/community/screens/CommunityText.h"
#include "app/features/community/screens/KovaCommunityBaseViewController.h"
#include "app/features/community/screens/PostCell.h"
#include "app/base/foundation/DateHelper.h"
#include "app/base/foundation/StringGlobal.h"
#include "app/screenkit/shell/FontGlobal.h"
#include "platform/text/SystemFont.h"

#include <QUrl>

#include <cmath>

using namespace platform::ui;

namespace {
constexpr int kAvatar = 30;
constexpr int kLeft = 15;
// 15 + 30 + 10 = 55, the left edge shared by name and message.
constexpr int kTextX = kLeft + kAvatar + 10;
constexpr int kTimeWidth = 90;
} // namespace

CommentTableViewCell::CommentTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_profileImageView = new ImageView(contentView());
    // Half the side makes the avatar a circle, given the clipping set below.
    m_profileImageView->setCornerRadius(kAvatar / 2.0);
    m_profileImageView->setClipsToBounds(true);
    m_authorNameLabel = new TapLinkLabel(contentView());
    m_authorNameLabel->setNumberOfLines(1);
    m_timeAgoLabel = new QLabel(contentView());
    // Keeps QLabel from guessing that the text is rich text.
    m_timeAgoLabel->setTextFormat(Qt::PlainText);
    m_timeAgoLabel->setFont(systemFontOfSize(11));
    m_timeAgoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeAgoLabel->setStyleSheet(QStringLiteral("color: rgb(109, 109, 114);"));
    m_commentsLabel = new TapLinkLabel(contentView());
    // 0 means no limit on lines.
    m_commentsLabel->setNumberOfLines(0);
    m_commentsLabel->setLineBreakMode(LineBreakMode::WordWrapping);
    // The comment's own text is shown as written and opens nothing.
    m_commentsLabel->setAutomaticLinkDetectionEnabled(false);

    QPointer<CommentTableViewCell> self(this);
    m_authorNameLabel->setTappableTextLinkTapHandler(
        [self](TapLinkLabel *, const QString &, TextRange, const QVariantMap &attributes) {
            const auto author = CommunityText::authorIn(attributes);
            // A user id of 0 opens no profile, and a tap does nothing once the controller is gone.
            if (self && author && author->userId != 0 && self->m_controller)
                self->m_controller->pushCommunityProfileWithAuthor(author);
        });
}

void CommentTableViewCell::setController(KovaCommunityBaseViewController *controller)
{
    // Kept in a QPointer: the cell does not own the screen.
    m_controller = controller;
}

void CommentTableViewCell::setComment(const std::shared_ptr<KovaComment> &comment)
{
    m_comment = comment;
    if (!comment)
        return;
    m_profileImageView->setImageWithURL(QUrl(comment->pictureUrl), Image::named(QStringLiteral("img_avatar")));
    QVariantMap attributes = FontGlobal::attributeDictionaryWithFontWeight(
        QString(), CommunityColors::slateTextColor(), 12, true, comment->userId);
    attributes = CommunityText::withAuthor(attributes, KovaAuthor::authorWithComment(*comment));
    m_authorNameLabel->setAttributedText(
        PostCell::multiColorLabelWithLeftText(comment->displayName, attributes, std::nullopt, {}));
    m_commentsLabel->setAttributedText(
        PostCell::multiColorLabelWithLeftText(comment->message, attributes, std::nullopt, {}));
    // Cleared first, so an unreadable date leaves the label empty and not showing the previous
    // comment's age.
    m_timeAgoLabel->clear();
    if (const auto date = StringGlobal::dateWithISO8601StringWithTimeZone(comment->createdDate))
        m_timeAgoLabel->setText(DateHelper::timeAgo(*date));
    // A new message can change the label's height, so the frames are redone now.
    layoutSubviews();
}

double CommentTableViewCell::preferredHeight(double width) const
{
    const double textWidth = std::max(0.0, width - kTextX - kLeft);
    const double message = m_commentsLabel->textRectForBounds(QRectF(0, 0, textWidth, 100000), 0).height();
    // The larger of the avatar's 50 and the text column. A message 40.3 high rounds up to 41 and
    // gives 10 + 18 + 4 + 41 + 10 = 83; an empty one gives 42, so 50 wins.
    return std::max<double>(10 + kAvatar + 10, 10 + 18 + 4 + std::ceil(message) + 10);
}

void CommentTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // This label is created last, so once it exists the other views do too.
    if (!m_commentsLabel)
        return;
    const int w = contentView()->width();
    m_profileImageView->setGeometry(kLeft, 10, kAvatar, kAvatar);
    // At a width of 375 the name gets 215 and ends at 270, where the age begins.
    m_authorNameLabel->setGeometry(kTextX, 10, std::max(0, w - kTextX - kTimeWidth - kLeft), 18);
    m_timeAgoLabel->setGeometry(w - kTimeWidth - kLeft, 10, kTimeWidth, 18);
    const int textWidth = std::max(0, w - kTextX - kLeft);
    const int message = int(std::ceil(m_commentsLabel->textRectForBounds(QRectF(0, 0, textWidth, 100000), 0).height()));
    // 32 is the name's top 10, its height 18 and a gap of 4, as in preferredHeight.
    m_commentsLabel->setGeometry(kTextX, 32, textWidth, message);
}
