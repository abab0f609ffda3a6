/*
 * Implements two table cells that create their child views once in the constructor and place them
 * with fixed offsets whenever the cell is laid out. One shows a wrapped, centred message; the
 * other shows a photo, a name, three counts and its buttons. Neither fills in any data: the code
 * that uses a cell does so through its accessors.
 */
#include "app/features/community/screens/MessageViewCell.h"

#include "app/screenkit/widgets/TapLinkLabel.h"
#include "platform/text/SystemFont.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"

MessageViewCell::MessageViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_label = new QLabel(contentView());
    // Plain text keeps QLabel from guessing the format, so markup in a message is shown literally.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setFont(platform::ui::systemFontOfSize(15));
}

void MessageViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    m_label->setGeometry(contentView()->rect().adjusted(15, 0, -15, 0));
}

ProfileViewCell::ProfileViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    m_profilePhotoImageView = new platform::ui::ImageView(contentView());
    m_displayName = new TapLinkLabel(contentView());
    m_actionButton = new platform::ui::Button(contentView());
    const auto countLabel = [this] {
        auto *label = new QLabel(contentView());
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    m_numOfPostsLabel = countLabel();
    m_numOfFollowersLabel = countLabel();
    m_numOfFollowingLabel = countLabel();
    m_approveButton = new platform::ui::Button(contentView());
    m_approveButton->setAccessibleName(QStringLiteral("Approve"));
    m_declineButton = new platform::ui::Button(contentView());
    m_declineButton->setAccessibleName(QStringLiteral("Decline"));
}

// Changes these two buttons only; the action button keeps its own visibility.
void ProfileViewCell::hideApproveAndDecline(bool hide)
{
    m_approveButton->setHidden(hide);
    m_declineButton->setHidden(hide);
}

void ProfileViewCell::layoutSubviews()
{
    // The base class goes first, so the content view's width is read after its layout.
    TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    m_profilePhotoImageView->setGeometry(15, 10, 50, 50);
    m_displayName->setGeometry(75, 10, std::max(0, w - 165), 20);
    m_actionButton->setGeometry(w - 85, 10, 70, 28);
    // The counts share what is right of x 75. At a width of 375 each gets 300 / 3 = 100, starting
    // at 75, 175 and 275. The max() keeps a cell narrower than 75 from producing negative widths.
    const int third = std::max(0, w - 75) / 3;
    m_numOfPostsLabel->setGeometry(75, 38, third, 18);
    m_numOfFollowersLabel->setGeometry(75 + third, 38, third, 18);
    m_numOfFollowingLabel->setGeometry(75 + 2 * third, 38, third, 18);
    m_approveButton->setGeometry(w - 160, 10, 70, 28);
    m_declineButton->setGeometry(w - 85, 10, 70, 28);
}
