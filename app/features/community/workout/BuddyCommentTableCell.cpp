/*
 * Lays out a member's row by hand and forwards its two buttons to an optional delegate. The
 * constructor builds the subviews once; showMember() refills them for a row and lays them out
 * again. The index path set by the owner goes out with the button calls, so it has to be set anew
 * when a cell is reused.
 */
#include "app/features/community/workout/BuddyCommentTableCell.h"

#include "platform/text/SystemFont.h"

#include <QUrl>

using namespace platform::ui;

namespace {
constexpr int kAvatar = 50;
constexpr int kLeft = 10;
// Text starts to the right of the picture: 10 + 50 + 10 = 70.
constexpr int kTextX = kLeft + kAvatar + 10;
constexpr int kTop = 10;
constexpr int kNameHeight = 20;
constexpr int kRight = 10;
} // namespace

BuddyCommentTableCell::BuddyCommentTableCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    m_buddyImageView = new ImageView(contentView());
    // Half the side, 25 of 50, turns the square picture into a circle; clipping cuts the image to
    // it.
    m_buddyImageView->setCornerRadius(kAvatar / 2.0);
    m_buddyImageView->setClipsToBounds(true);
    m_buddyImageView->setContentMode(ContentMode::ScaleAspectFill);
    m_buddyDisplayNameLabel = new QLabel(contentView());
    // The text comes from members, so both labels are fixed to plain text; QLabel's automatic
    // detection could render markup in it.
    m_buddyDisplayNameLabel->setTextFormat(Qt::PlainText);
    m_buddyDisplayNameLabel->setFont(systemFontOfSize(15, QFont::Bold));
    m_highFiveCommentLabel = new QLabel(contentView());
    m_highFiveCommentLabel->setTextFormat(Qt::PlainText);
    m_highFiveCommentLabel->setFont(systemFontOfSize(13));
    m_highFiveCommentLabel->setWordWrap(true);
    m_highFiveCommentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_highFiveCommentLabel->setStyleSheet(QStringLiteral("color: rgb(90, 90, 95);"));
    // The profile button lies over the picture.
    m_viewBuddyProfileButton = new Button(contentView());
    m_viewBuddyProfileButton->setAccessibleName(QStringLiteral("Profile"));
    m_buddyActionButton = new Button(contentView());
    m_buddyActionButton->setAccessibleName(QStringLiteral("View Workout"));
    connect(m_viewBuddyProfileButton, &QAbstractButton::clicked, this, &BuddyCommentTableCell::viewBuddyProfile);
    connect(m_buddyActionButton, &QAbstractButton::clicked, this, &BuddyCommentTableCell::viewWorkout);
}

void BuddyCommentTableCell::showMember(const QString &displayName, const QString &line, const QString &pictureUrl)
{
    m_buddyDisplayNameLabel->setText(displayName);
    m_highFiveCommentLabel->setText(line);
    m_buddyImageView->setImageWithURL(QUrl(pictureUrl), Image::named(kPlaceholderImage));
    // The comment label's height depends on its new text, so the frames are worked out again at
    // once.
    layoutSubviews();
}

void BuddyCommentTableCell::configureAsWholeRowTarget()
{
    m_viewBuddyProfileButton->setEnabled(false);
    m_buddyActionButton->setHidden(true);
    setSelectionStyle(SelectionStyle::Default); // grey
    // Without a delegate both button slots do nothing; a screen that wants their calls has to set
    // its delegate after this.
    m_delegate = nullptr;
}

void BuddyCommentTableCell::viewBuddyProfile()
{
    if (m_delegate)
        m_delegate->viewBuddyProfileAtIndexPath(m_indexPath);
}

void BuddyCommentTableCell::viewWorkout()
{
    if (m_delegate)
        m_delegate->viewWorkoutForIndexPath(m_indexPath);
}

void BuddyCommentTableCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int width = contentView()->width();
    const int height = contentView()->height();
    m_buddyImageView->setGeometry(kLeft, kTop, kAvatar, kAvatar);
    m_viewBuddyProfileButton->setGeometry(kLeft, kTop, kAvatar, kAvatar);
    m_buddyActionButton->setGeometry(std::max(kTextX, width - kRight - 30), kTop, 30, 30);
    const int textWidth = std::max(0, width - kTextX - kRight);
    m_buddyDisplayNameLabel->setGeometry(kTextX, kTop, textWidth, kNameHeight);
    // The line is sized to fit its text, within the row.
    const int lineTop = kTop + kNameHeight + 2;
    const int fit = m_highFiveCommentLabel->heightForWidth(textWidth);
    // A negative fit means the label offers no height for this width, and the room left is used
    // instead. In a row 95 high the line starts at 32, so it gets at most 95 - 32 - 4 = 59; a very
    // low row gives 0 and not a negative height.
    m_highFiveCommentLabel->setGeometry(kTextX, lineTop, textWidth,
                                        std::max(0, std::min(fit < 0 ? height : fit, height - lineTop - 4)));
}
