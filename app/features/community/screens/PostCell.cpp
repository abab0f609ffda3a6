/*
 * Builds, fills and lays out one card of the community feed. setFeedPost() writes the post into
 * the labels and buttons, and the hidden setters it calls record a spacing beside each change of
 * visibility. framesForWidth() turns those spacings and the measured texts into rectangles, which
 * both preferredHeight() and layoutSubviews() use, so the row height and the placed views agree at
 * the same width. Subclasses fill the middle part through postViewHeight() and layoutPostView().
 * The controller has to be set before the post, because the tap handlers and the detail look are
 * derived from it while the post is set.
 */
#include "app/features/community/screens/PostCell.h"

#include "app/features/community/screens/BadgePostCell.h"
#include "app/features/community/screens/CommunityColors.h"
#include "app/features/community/screens/CommunityText.h"
#include "app/features/community/screens/ImagePostCell.h"
#include "app/features/community/screens/KovaCommunityBaseViewController.h"
#include "app/features/community/screens/KovaPostDetailViewController.h"
#include "app/features/community/screens/WorkoutPostCell.h"
#include "app/base/foundation/DateHelper.h"
#include "app/base/foundation/StringGlobal.h"
#include "app/screenkit/shell/FontGlobal.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/views/KeyboardControl.h"
#include "platform/tables/TableView.h"
#include "platform/text/SystemFont.h"
#include "platform/text/TextAttributes.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

// The room round the author's name its focus ring takes.
constexpr int kNameRingRoom = 2 * platform::ui::KeyboardControl::kFocusRingWidth;

// In a list the card leaves these insets free inside the cell: a cell 320 wide gets a card 304
// wide, with 284 for the texts between the paddings. In the post detail framesForWidth() uses 0
// for both insets.
constexpr int kCardInsetX = 8;
constexpr int kCardInsetY = 5;
constexpr int kPadding = 10;
constexpr int kAvatarSize = 40;
constexpr int kStandardMargin = 8;
// The gap above a caption, like line or comment text that is shown. The setters store 0 instead
// for a hidden one.
constexpr double kShownSpacing = 18;
constexpr double kButtonRowHeight = 39;
constexpr double kHiddenButtonRowSpacing = 15;
constexpr double kCommentsParagraphSpacing = 12;
constexpr double kViewAllParagraphSpacing = 15;

// Takes the map by value, so the caller's attributes stay unchanged. A paragraph style already in
// the map is replaced as a whole, not merged.
QVariantMap withParagraphSpacing(QVariantMap attributes, double spacing)
{
    ParagraphStyle style;
    style.paragraphSpacing = spacing;
    attributes.insert(TextAttribute::ParagraphStyle, QVariant::fromValue(style));
    return attributes;
}

void setUpLinkLabel(TapLinkLabel *label)
{
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrapping);
    label->setTextColor(CommunityColors::slateTextColor());
    // Web addresses in service and user text open only when they are http
    // or https addresses with a host.
    label->setUrlLinkTapHandler([](TapLinkLabel *, const QString &link, TextRange, const QVariantMap &) {
        CommunityText::openWebLink(link);
    });
}

} // namespace

// Ignores letter case, and three types share the badge cell. An unknown type gives no value rather
// than the base identifier, so a caller can tell the two apart; reuseIdentifierOrBaseForPostType()
// adds the fallback.
std::optional<QString> PostCell::reuseIdentifierForPostType(const QString &postType)
{
    const auto is = [&postType](const QString &type) { return postType.compare(type, Qt::CaseInsensitive) == 0; };
    if (is(FeedPostData::kEnduranceWorkout))
        return kWorkoutPostCell;
    if (is(FeedPostData::kImageAndLink))
        return kImagePostCell;
    if (is(FeedPostData::kBadge) || is(FeedPostData::kWorkoutComplete) || is(FeedPostData::kProgramComplete))
        return kBadgePostCell;
    return std::nullopt;
}

QString PostCell::reuseIdentifierOrBaseForPostType(const QString &postType)
{
    return reuseIdentifierForPostType(postType).value_or(kPostCell);
}

// Covers each identifier that reuseIdentifierOrBaseForPostType() can return. A new kind has to be
// added in both places, or a table could be asked for an identifier without a class.
void PostCell::registerCells(TableView *table)
{
    table->registerCellClass<WorkoutPostCell>(kWorkoutPostCell);
    table->registerCellClass<ImagePostCell>(kImagePostCell);
    table->registerCellClass<BadgePostCell>(kBadgePostCell);
    table->registerCellClass<PostCell>(kPostCell);
}

// Creates the views once; the content comes later with setFeedPost(). The parents chosen here fix
// the coordinates used in framesForWidth(): top, middle and bottom parts are placed inside the
// card, and labels, avatar and button row inside the part that holds them. The Qt parents also own
// the views, so the destructor deletes nothing itself.
PostCell::PostCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);

    m_bgView = new View(contentView());
    m_bgView->setBackgroundColor(Qt::white);
    m_bgView->setCornerRadius(4);
    m_bgView->setClipsToBounds(true);

    // The top part: avatar, name, age and caption.
    m_topView = new QWidget(m_bgView);
    m_profilePhotoImgView = new ImageView(m_topView);
    // Half the side of the square avatar, 20 of 40, clips the picture to a circle.
    m_profilePhotoImgView->setCornerRadius(kAvatarSize / 2.0);
    m_profilePhotoImgView->setClipsToBounds(true);
    m_displayNameLbl = new PostTapLinkLabel(m_topView);
    setUpLinkLabel(m_displayNameLbl);
    // Has to come after setUpLinkLabel(), which sets the line count to 0.
    m_displayNameLbl->setNumberOfLines(1);
    // Room round the name for the focus ring, which would cover its first
    // letter at the label's tight edge: the frame grows by as much.
    m_displayNameLbl->setContentsMargins(kNameRingRoom, kNameRingRoom, kNameRingRoom, kNameRingRoom);
    m_postTimeLbl = new QLabel(m_topView);
    m_postTimeLbl->setTextFormat(Qt::PlainText);
    m_postTimeLbl->setFont(systemFontOfSize(11));
    m_postTimeLbl->setStyleSheet(QStringLiteral("color: rgb(109, 109, 114);"));
    m_captionLbl = new QLabel(m_topView);
    // Keeps QLabel from detecting rich text, so markup in a caption appears as it was typed.
    m_captionLbl->setTextFormat(Qt::PlainText);
    m_captionLbl->setWordWrap(true);
    m_captionLbl->setFont(systemFontOfSize(14));
    m_captionLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette captionPalette = m_captionLbl->palette();
    captionPalette.setColor(QPalette::WindowText, CommunityColors::slateTextColor());
    m_captionLbl->setPalette(captionPalette);

    // The kind's middle part.
    m_postView = new View(m_bgView);

    // The bottom part: high fives, comments, buttons.
    m_bottomView = new QWidget(m_bgView);
    m_likesLabel = new PostTapLinkLabel(m_bottomView);
    setUpLinkLabel(m_likesLabel);
    m_postCommentsLabel = new PostTapLinkLabel(m_bottomView);
    setUpLinkLabel(m_postCommentsLabel);
    m_buttonContainerView = new QWidget(m_bottomView);
    m_likesButton = new Button(m_buttonContainerView);
    m_likesButton->setImage(Image::named(QStringLiteral("icLike")), ControlStateNormal);
    m_commentsButton = new Button(m_buttonContainerView);
    m_commentsButton->setImage(Image::named(QStringLiteral("icComment")), ControlStateNormal);
    // Picture buttons: screen readers (and the journeys) know them by name.
    m_likesButton->setAccessibleName(QStringLiteral("High Five"));
    m_commentsButton->setAccessibleName(QStringLiteral("Comment"));
    // Connected once for the life of the cell. The slots look up the current block and post at the
    // time of the click, so reuse needs no new connection.
    connect(m_likesButton, &QAbstractButton::clicked, this, &PostCell::didClickLikeButton);
    connect(m_commentsButton, &QAbstractButton::clicked, this, &PostCell::didClickCommentButton);
}

PostCell::~PostCell() = default;

KovaCommunityBaseViewController *PostCell::feedController() const
{
    return m_feedController.data();
}

// The controller is held weakly, so feedController() gives null once it is destroyed. Setting it
// changes nothing on screen: the links and the detail look follow at the next setFeedPost().
void PostCell::setFeedController(KovaCommunityBaseViewController *controller)
{
    m_feedController = controller;
}

// Without post and blocks a click on a recycled cell does nothing, and the host has to set both
// blocks again for the next row. The controller is kept here.
void PostCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    m_feedPost.reset();
    m_likeBlock = nullptr;
    m_commentBlock = nullptr;
}

// The order counts. Texts and visibility come first, then adjustForPostDetail() hides again what
// the detail screen does not show, and the layout comes last because it reads the resulting
// spacings. A null post is stored, but the views keep their content.
void PostCell::setFeedPost(const std::shared_ptr<FeedPostData> &post)
{
    m_feedPost = post;
    if (!post)
        return;

    m_likesButton->setImage(Image::named(QStringLiteral("icLike")), ControlStateNormal);
    // The liked picture belongs to the disabled state, so setEnabled(canIHighFive) further down is
    // what switches between the two pictures.
    m_likesButton->setImage(
        ImageGlobal::imageWithImageName(QStringLiteral("icLiked"), trainerBarColor(QColor(0, 122, 255))),
        ControlStateDisabled);

    const QString pictureUrl = post->author ? post->author->pictureUrl : QString();
    m_profilePhotoImgView->setImageWithURL(QUrl(pictureUrl), Image::named(QStringLiteral("img_avatar")));

    // The author travels inside the text attributes, and the tap handler from setTappableLinks()
    // reads it back with authorIn(). A post without an author gets a blank name and no user id.
    m_headerLeftAttrDict = CommunityText::withAuthor(
        FontGlobal::attributeDictionaryWithFontWeight(QString(), Qt::black, 14, true,
                                                      post->author ? QVariant(post->author->userId) : QVariant()),
        post->author);
    m_displayNameLbl->setAttributedText(multiColorLabelWithLeftText(
        (post->author ? post->author->displayName : QString()) + QLatin1Char(' '), m_headerLeftAttrDict,
        std::nullopt, {}));

    if (!post->message.isEmpty()) {
        m_captionLbl->setText(post->message);
        setCaptionLabelHidden(false);
    } else {
        m_captionLbl->clear();
        setCaptionLabelHidden(true);
    }

    // Cleared first, so a date that cannot be parsed leaves no age from an earlier post.
    m_postTimeLbl->clear();
    if (const auto date = StringGlobal::dateWithISO8601StringWithTimeZone(post->createdDate))
        m_postTimeLbl->setText(DateHelper::timeAgo(*date));
    m_postTimeLbl->update();

    addLikesAndComments(post);
    setLikesAndCommentButtonHidden(false);
    m_likesButton->setEnabled(post->canIHighFive);
    setTappableLinks();
    adjustForPostDetail();
    layoutSubviews();
}

// The totals decide what is shown, not the lists. With both at 0 the comments label carries the
// invitation and the like line is hidden. Otherwise each line follows its own total: 2 high fives
// and no comments show the like line and hide an emptied comments label.
void PostCell::addLikesAndComments(const std::shared_ptr<FeedPostData> &post)
{
    const QColor slate = CommunityColors::slateTextColor();
    if (post->highFiveTotal == 0 && post->commentTotal == 0) {
        setLikesLabelHidden(true);
        m_noteLeftAttrDict = FontGlobal::attributeDictionaryWithFontWeight(QString(), slate, 12, false, QVariant());
        m_postCommentsLabel->setAttributedText(
            multiColorLabelWithLeftText(kEmptyPostNote, m_noteLeftAttrDict, std::nullopt, {}));
        setPostCommentsLabelHidden(false);
        return;
    }

    if (post->highFiveTotal <= 0) {
        setLikesLabelHidden(true);
    } else {
        // This text is built from m_feedPost and not from the parameter, so m_feedPost must
        // already hold the same post, as it does when setFeedPost() calls.
        m_likesLabel->setAttributedText(assembleHighFiveString());
        setLikesLabelHidden(false);
    }

    if (post->commentTotal == 0) {
        m_postCommentsLabel->setAttributedText(AttributedString());
        setPostCommentsLabelHidden(true);
        return;
    }
    m_commentsLeftAttrDict = FontGlobal::attributeDictionaryWithFontWeight(QStringLiteral("Semibold"), slate, 12,
                                                                           true, QVariant());
    m_commentsRightAttrDict = FontGlobal::attributeDictionaryWithFontWeight(QString(), slate, 12, false, QVariant());
    MutableAttributedString text;
    for (const auto &comment : post->comments) {
        if (!comment)
            continue;
        // The line break stands before a comment and depends on the text so far, so skipped null
        // entries at the start leave no blank line.
        const QString left = (text.length() > 0 ? QStringLiteral("\n") : QString()) + comment->displayName
                             + QLatin1Char(' ');
        // The user id and author differ from comment to comment, so they go into a copy of the
        // shared attributes.
        QVariantMap leftAttributes = m_commentsLeftAttrDict;
        leftAttributes.insert(FontGlobal::kUserIdAttribute, comment->userId);
        text.append(multiColorLabelWithLeftText(
            left, CommunityText::withAuthor(leftAttributes, KovaAuthor::authorWithComment(*comment)),
            comment->message, m_commentsRightAttrDict));
    }
    // Applied to the joined comments before the "View all" line is appended, so that line keeps
    // its own wider spacing.
    ParagraphStyle spacing;
    spacing.paragraphSpacing = kCommentsParagraphSpacing;
    if (text.length() > 0)
        text.addAttribute(TextAttribute::ParagraphStyle, QVariant::fromValue(spacing), {0, text.length()});
    // The number is the post's total, not the count of comments listed above: a total of 12 ends
    // the text with "View all 12 comments", while a total of 3 adds no line.
    if (post->commentTotal > 3) {
        QVariantMap viewAll{{TextAttribute::Font, systemFontOfSize(12)},
                            {TextAttribute::ForegroundColor, CommunityColors::greyNoteColor()}};
        text.append(AttributedString(QStringLiteral("\nView all %1 comments").arg(post->commentTotal),
                                     withParagraphSpacing(viewAll, kViewAllParagraphSpacing)));
    }
    m_postCommentsLabel->setAttributedText(text);
    setPostCommentsLabelHidden(false);
}

// A total of 2 with the names Ann and Bob gives "2 Likes - Ann, Bob", and a total of 1 gives "1
// Like - Ann". The total may be larger than the number of names that follow. Without a post the
// text is empty.
AttributedString PostCell::assembleHighFiveString() const
{
    MutableAttributedString line;
    if (!m_feedPost)
        return line;
    const QVariantMap plain = FontGlobal::attributeDictionaryWithFontWeight(
        QStringLiteral("Semibold"), CommunityColors::slateTextColor(), 12, false, QVariant());
    const auto total = m_feedPost->highFiveTotal;
    line.append(AttributedString(
        QStringLiteral("%1 Like%2 -").arg(total).arg(total > 1 ? QStringLiteral("s") : QString()), plain));
    bool first = true;
    for (const auto &highFive : m_feedPost->highFives) {
        if (!highFive)
            continue;
        // The flag changes only after a name was added, so null entries produce no stray comma.
        if (!first)
            line.append(AttributedString(QStringLiteral(", "), plain));
        // Only the names carry the tappable mark and the author; the count and the commas stay
        // plain.
        QVariantMap name = plain;
        name.insert(FontGlobal::kTappableAttribute, true);
        name.insert(FontGlobal::kUserIdAttribute, highFive->userId);
        line.append(AttributedString(first ? QStringLiteral(" ") + highFive->displayName : highFive->displayName,
                                     CommunityText::withAuthor(name, KovaAuthor::authorWithHighFive(*highFive))));
        first = false;
    }
    return line;
}

AttributedString PostCell::multiColorLabelWithLeftText(const QString &leftText, const QVariantMap &leftAttributes,
                                                       const std::optional<QString> &rightText,
                                                       const QVariantMap &rightAttributes)
{
    MutableAttributedString text(AttributedString(leftText, leftAttributes));
    if (rightText)
        text.append(AttributedString(*rightText, rightAttributes));
    return text;
}

// The handler holds the host weakly and does not capture the cell, so a tap after the host is gone
// does nothing. The host is the one set at this moment, which is why each setFeedPost() installs
// the handlers anew. Text without an author, or with user id 0, opens nothing.
void PostCell::setTappableLinks()
{
    QPointer<KovaCommunityBaseViewController> host = m_feedController;
    const auto handler = [host](TapLinkLabel *, const QString &, TextRange, const QVariantMap &attributes) {
        const auto author = CommunityText::authorIn(attributes);
        if (author && author->userId != 0 && host)
            host->pushCommunityProfileWithAuthor(author);
    };
    m_displayNameLbl->setTappableTextLinkTapHandler(handler);
    m_likesLabel->setTappableTextLinkTapHandler(handler);
    m_postCommentsLabel->setTappableTextLinkTapHandler(handler);
}

// This setter and the next three change a visibility together with its spacing; hiding a view
// directly would leave framesForWidth() with a stale gap. They do not lay out the cell, which
// setFeedPost() does at its end.
void PostCell::setCaptionLabelHidden(bool hidden)
{
    m_captionLbl->setHidden(hidden);
    m_topSpaceCaption = hidden ? 0 : kShownSpacing;
}

void PostCell::setLikesLabelHidden(bool hidden)
{
    m_likesLabel->setHidden(hidden);
    m_likesLabel->updateGeometry();
    m_topSpaceLikes = hidden ? 0 : kShownSpacing;
}

void PostCell::setPostCommentsLabelHidden(bool hidden)
{
    m_postCommentsLabel->setHidden(hidden);
    m_postCommentsLabel->updateGeometry();
    m_topSpaceComments = hidden ? 0 : kShownSpacing;
}

// A hidden row gives up its 39 points of height for a gap of 15, which remains as the margin below
// the texts.
void PostCell::setLikesAndCommentButtonHidden(bool hidden)
{
    m_buttonContainerView->setHidden(hidden);
    m_heightButtons = hidden ? 0 : kButtonRowHeight;
    m_topSpaceButtons = hidden ? kHiddenButtonRowSpacing : 0;
}

// The cast also gives null for a missing controller, so a cell without a host counts as a list
// cell.
bool PostCell::isFromPostDetailVC() const
{
    return qobject_cast<KovaPostDetailViewController *>(m_feedController.data()) != nullptr;
}

// Only hides and never shows again, so it has to run after the steps in setFeedPost() that show
// the comments and buttons. A cell that goes back to a list relies on those steps.
void PostCell::adjustForPostDetail()
{
    m_edgeToEdge = isFromPostDetailVC();
    m_bgView->setCornerRadius(m_edgeToEdge ? 0 : 4);
    m_bgView->setClipsToBounds(true);
    if (m_edgeToEdge) {
        setPostCommentsLabelHidden(true);
        setLikesAndCommentButtonHidden(true);
    }
}

void PostCell::refreshTableViewInController()
{
    if (!m_feedController)
        return;
    TableView *table = m_feedController->baseTableView();
    if (!table || !table->visibleCells().contains(this))
        return;
    // The pair encloses no row change; it is there to have the table ask for the row heights
    // again.
    table->beginUpdates();
    table->endUpdates();
}

// Only passes the post on. The like line and the button stay as they are until the host sets the
// post again.
void PostCell::didClickLikeButton()
{
    if (m_likeBlock && m_feedPost)
        m_likeBlock(m_feedPost);
}

void PostCell::didClickCommentButton()
{
    if (m_commentBlock && m_feedPost)
        m_commentBlock(m_feedPost);
}

// With no height here, the bottom part of a base cell follows directly below the top part.
double PostCell::postViewHeight(double) const
{
    return 0;
}

void PostCell::layoutPostView(const QSize &)
{
}

// Computes each rectangle without moving a view, so a height can be asked for before the cell is
// placed. It reads the current texts, hidden flags, spacings and m_edgeToEdge, so the post has to
// be set before the result fits it. The max() calls keep widths from going negative in a very
// narrow cell.
PostCell::Frames PostCell::framesForWidth(double width) const
{
    Frames f;
    const int insetX = m_edgeToEdge ? 0 : kCardInsetX;
    const int insetY = m_edgeToEdge ? 0 : kCardInsetY;
    const int cardWidth = std::max(0, int(width) - 2 * insetX);
    const int inner = std::max(0, cardWidth - 2 * kPadding);

    f.avatar = QRect(kPadding, kPadding, kAvatarSize, kAvatarSize);
    const int textX = kPadding + kAvatarSize + 10;
    // In a card 304 wide the text starts at 60 and is 234 wide. Growing the frame by the ring room
    // matches the label's contents margins, so the letters still start at 60.
    f.name = QRect(textX, kPadding + 2, std::max(0, cardWidth - textX - kPadding), 18)
                 .adjusted(-kNameRingRoom, -kNameRingRoom, kNameRingRoom, kNameRingRoom);
    f.time = QRect(textX, kPadding + 21, std::max(0, cardWidth - textX - kPadding), 16);
    int topHeight = kPadding + kAvatarSize;
    // isHidden() reads the label's own flag. isVisible() is also false while the cell is not on
    // screen, and the measured height would then miss the caption.
    if (!m_captionLbl->isHidden()) {
        const int captionTop = topHeight + int(m_topSpaceCaption);
        const int captionHeight = std::max(0, m_captionLbl->heightForWidth(inner));
        f.caption = QRect(kPadding, captionTop, inner, captionHeight);
        topHeight = captionTop + captionHeight;
    }
    // A caption 34 high starts at 68 and ends at 102, which makes the top part 112 high; without a
    // caption it is 60.
    topHeight += kPadding;
    f.top = QRect(0, 0, cardWidth, topHeight);

    const int postWidth = std::max(0, cardWidth - 2 * kStandardMargin);
    const int postHeight = int(std::ceil(postViewHeight(postWidth)));
    f.post = QRect(kStandardMargin, topHeight, postWidth, postHeight);

    int y = int(m_topSpaceLikes);
    const int likesHeight = int(std::ceil(m_likesLabel->heightForWidthF(inner)));
    f.likes = QRect(kPadding, y, inner, likesHeight);
    y += likesHeight + int(m_topSpaceComments);
    const int commentsHeight = int(std::ceil(m_postCommentsLabel->heightForWidthF(inner)));
    f.comments = QRect(kPadding, y, inner, commentsHeight);
    y += commentsHeight + int(m_topSpaceButtons);
    f.buttons = QRect(0, y, cardWidth, int(m_heightButtons));
    y += int(m_heightButtons);
    f.bottom = QRect(0, topHeight + postHeight, cardWidth, y);

    // QRect::bottom() is one less than top plus height, so 1 is added to get the full height.
    const int cardHeight = f.bottom.bottom() + 1;
    f.card = QRect(insetX, insetY, cardWidth, cardHeight);
    f.height = cardHeight + 2 * insetY;
    return f;
}

double PostCell::preferredHeight(double width) const
{
    return framesForWidth(width).height;
}

void PostCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Covers a layout that arrives before the constructor has created the card.
    if (!m_bgView)
        return;
    const Frames f = framesForWidth(contentView()->width());
    m_bgView->setGeometry(f.card);
    m_topView->setGeometry(f.top);
    m_profilePhotoImgView->setGeometry(f.avatar);
    m_displayNameLbl->setGeometry(f.name);
    m_postTimeLbl->setGeometry(f.time);
    m_captionLbl->setGeometry(f.caption);
    m_postView->setGeometry(f.post);
    layoutPostView(f.post.size());
    m_bottomView->setGeometry(f.bottom);
    m_likesLabel->setGeometry(f.likes);
    m_postCommentsLabel->setGeometry(f.comments);
    m_buttonContainerView->setGeometry(f.buttons);
    // The right button takes the odd point: a width of 305 splits into 152 and 153.
    const int half = f.buttons.width() / 2;
    m_likesButton->setGeometry(0, 0, half, f.buttons.height());
    m_commentsButton->setGeometry(half, 0, f.buttons.width() - half, f.buttons.height());
}
