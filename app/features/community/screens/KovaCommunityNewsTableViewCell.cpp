/*
 * Draws one news item as an avatar, a sentence and an optional comment, and reports taps on the
 * person. setContent() fills the three views and then lays them out. framesForWidth() does all the
 * measuring for both preferredHeight() and layoutSubviews(), so the height given to the table and
 * the drawn layout agree at equal widths. Taps on the avatar and the name, and the accessible
 * action, meet in didClickTapGesture(), which calls the block set from outside.
 */
#include "app/features/community/screens/KovaCommunityNewsTableViewCell.h"
#include "app/screenkit/widgets/TapTargetAccessible.h"

#include "app/features/community/screens/CommunityColors.h"
#include "app/screenkit/shell/FontGlobal.h"
#include "app/screenkit/shell/ViewGlobal.h"
#include "platform/text/AttributedString.h"
#include "platform/text/SystemFont.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

constexpr int kAvatarSize = 40;
constexpr int kMarginX = 15;
constexpr int kMarginY = 10;
// 15 + 40 + 10 = 65: the text starts 10 pixels to the right of the avatar.
constexpr int kTextX = kMarginX + kAvatarSize + 10;
constexpr int kCommentGap = 4;

} // namespace

KovaCommunityNewsTableViewCell::KovaCommunityNewsTableViewCell(Style style, const QString &reuseIdentifier,
                                                               QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    m_userImageView = new ImageView(contentView());
    m_userImageView->setCornerRadius(kAvatarSize / 2.0);
    m_userImageView->setClipsToBounds(true);
    m_userImageView->setContentMode(ContentMode::ScaleAspectFill);

    m_userLabel = new TapLinkLabel(contentView());
    m_userLabel->setNumberOfLines(0);
    m_userLabel->setLineBreakMode(LineBreakMode::WordWrapping);
    m_userLabel->setTextColor(CommunityColors::slateTextColor());
    // Only the name is a link: handles, hashtags and addresses inside a
    // name are shown as written and open nothing.
    m_userLabel->setLinkDetectionTypes(TapLinkLabel::kLinkDetectionUserHandle);
    m_userLabel->setAttributes({}, TapLinkLabel::UserHandle);
    m_userLabel->setSelectedLinkBackgroundColor(QColor());

    m_commentLabel = new QLabel(contentView());
    // Comments are shown as typed; markup in them is not interpreted.
    m_commentLabel->setTextFormat(Qt::PlainText);
    m_commentLabel->setWordWrap(true);
    m_commentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_commentLabel->setFont(systemFontOfSize(13));
    QPalette palette = m_commentLabel->palette();
    palette.setColor(QPalette::WindowText, CommunityColors::greyNoteColor());
    m_commentLabel->setPalette(palette);

    // The handlers share one guarded pointer, so a handler that runs after the cell is gone does
    // nothing.
    QPointer<KovaCommunityNewsTableViewCell> self(this);
    ViewGlobal::addTapAction(m_userImageView, [self](GestureRecognizer &) {
        if (self)
            self->didClickTapGesture();
    });
    // Lets assistive tools announce the picture as a link and trigger it, with the same result as
    // a tap.
    TapTargetAccessible::readAs(m_userImageView, QAccessible::Link, [self] {
        if (self)
            self->didClickTapGesture();
    });
    m_userImageView->setAccessibleName(QStringLiteral("Profile picture"));
    m_userLabel->setTappableTextLinkTapHandler([self](TapLinkLabel *, const QString &, TextRange, const QVariantMap &) {
        if (self)
            self->didClickTapGesture();
    });
}

// Without a block, as after prepareForReuse(), the tap is ignored.
void KovaCommunityNewsTableViewCell::didClickTapGesture()
{
    if (m_userSelectBlock)
        m_userSelectBlock();
}

// Dropping the block keeps a reused cell from opening the previous person's profile. The texts and
// picture stay until the next setContent().
void KovaCommunityNewsTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    m_content.reset();
    m_userSelectBlock = nullptr;
}

// Null content is allowed: it gives an empty name, no sentence, no comment and the placeholder
// avatar.
void KovaCommunityNewsTableViewCell::setContent(const std::shared_ptr<KovaNew> &content)
{
    m_content = content;
    const QString name = content ? content->displayName : QString();
    const QString type = content ? content->type : QString();
    const QColor slate = CommunityColors::slateTextColor();

    m_userImageView->setImageWithURL(QUrl(content ? content->pictureUrl : QString()),
                                     Image::named(QStringLiteral("img_avatar")));

    // The name carries the tappable flag and the user id, while the sentence after it has neither.
    // That is what limits the link to the name.
    const QVariantMap nameAttributes = FontGlobal::attributeDictionaryWithFontWeight(
        QStringLiteral("Semibold"), slate, 14, true, content ? QVariant(content->userId) : QVariant());
    const QVariantMap sentenceAttributes =
        FontGlobal::attributeDictionaryWithFontWeight(QString(), slate, 14, false, QVariant());
    MutableAttributedString line(AttributedString(name, nameAttributes));
    QString comment;
    if (type == kHighFiveType) {
        line.append(AttributedString(kLikedSentence, sentenceAttributes));
    } else if (type == kCommentType) {
        line.append(AttributedString(kCommentedSentence, sentenceAttributes));
        // content cannot be null here, since a null item leaves type empty and that never equals
        // kCommentType.
        comment = content->message;
    }
    m_userLabel->setAttributedText(line);
    // Any other type shows no comment either, so a reused cell never keeps
    // the comment of the item it showed before.
    m_commentLabel->setText(comment);
    m_commentLabel->setHidden(comment.isEmpty());
    // Laid out directly because new text can change the frames while the cell keeps its size. The
    // comment text must be set by now, as framesForWidth() reads it from the label.
    layoutSubviews();
}

// At width 375 the text is 375 - 65 - 15 = 295 wide. A sentence 17 high ends at 27, so without a
// comment the avatar decides and the height is 60. A comment 32 high starts at 31 and ends at 63,
// giving 73.
KovaCommunityNewsTableViewCell::Frames KovaCommunityNewsTableViewCell::framesForWidth(double width) const
{
    Frames frames;
    // A cell narrower than the margins gets a text width of 0, not a negative one.
    const int textWidth = std::max(0, int(width) - kTextX - kMarginX);
    frames.avatar = QRect(kMarginX, kMarginY, kAvatarSize, kAvatarSize);
    // The very tall bounds leave the height free, and rounding up keeps a fraction of a pixel from
    // cutting the last line.
    const int userHeight =
        int(std::ceil(m_userLabel->textRectForBounds(QRectF(0, 0, textWidth, 100000), 0).height()));
    frames.user = QRect(kTextX, kMarginY, textWidth, userHeight);
    // QRect::bottom() is top + height - 1, so adding 1 gives the first row below the rectangle.
    int bottom = frames.user.bottom() + 1;
    if (!m_commentLabel->text().isEmpty()) {
        const int commentHeight = m_commentLabel->heightForWidth(textWidth);
        // heightForWidth() can return -1 when a widget has no such height; max() turns that into
        // 0.
        frames.comment = QRect(kTextX, bottom + kCommentGap, textWidth, std::max(0, commentHeight));
        bottom = frames.comment.bottom() + 1;
    }
    frames.height = std::max(kMarginY + kAvatarSize + kMarginY, bottom + kMarginY);
    return frames;
}

double KovaCommunityNewsTableViewCell::preferredHeight(double width) const
{
    return framesForWidth(width).height;
}

void KovaCommunityNewsTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The comment label is the last of the three views to be made, so once it exists the other two
    // do as well.
    if (!m_commentLabel)
        return;
    const Frames frames = framesForWidth(contentView()->width());
    m_userImageView->setGeometry(frames.avatar);
    m_userLabel->setGeometry(frames.user);
    m_commentLabel->setGeometry(frames.comment);
}
