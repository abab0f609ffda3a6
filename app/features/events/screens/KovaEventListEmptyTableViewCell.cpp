/*
 * Lays out a full-width message row with a picture, a tip and a reload button, for tables that
 * have no races to list. The table's controller sets the tip's text, chooses whether picture and
 * button show, and supplies the block that a press runs. The cell itself knows nothing about
 * loading. As cells are reused, a controller has to set all three each time it hands one out.
 */
#include "app/features/events/screens/KovaEventListEmptyTableViewCell.h"

#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/KeyboardControl.h"

using platform::ui::BundledFont;
namespace KeyboardControl = platform::ui::KeyboardControl;

KovaEventListEmptyTableViewCell::KovaEventListEmptyTableViewCell(Style style, const QString &reuseIdentifier,
                                                                 QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    QWidget *content = contentView();
    m_tipsImageView = new platform::ui::ImageView(platform::ui::Image::named(QStringLiteral("icLocationGray")), content);
    m_tipsLabel = new QLabel(content);
    m_tipsLabel->setTextFormat(Qt::PlainText);
    m_tipsLabel->setWordWrap(true);
    m_tipsLabel->setAlignment(Qt::AlignCenter);
    m_tipsLabel->setFont(BundledFont::systemFont(16));
    QPalette palette = m_tipsLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_tipsLabel->setPalette(palette);
    m_reloadButton = new QPushButton(QStringLiteral("Reload"), content);
    m_reloadButton->setFont(BundledFont::systemFont(15));
    // Tab reaches it and Return presses it; a tap leaves no focus frame.
    KeyboardControl::makeTabPressable(m_reloadButton);
    // White at 0.1 behind, a white border at 0.8, fully rounded.
    m_reloadButton->setStyleSheet(QStringLiteral("QPushButton { background: rgba(255,255,255,26); color: white;"
                                                 " border: 1px solid rgba(255,255,255,204); border-radius: 18px; }"));
    connect(m_reloadButton, &QPushButton::clicked, this, [this] { didClickReloadButton(); });
}

// Sets visibility both ways, so a reused cell that last showed only its label gets its button and
// picture back.
void KovaEventListEmptyTableViewCell::setOnlyShowLabel(bool onlyShowLabel)
{
    m_onlyShowLabel = onlyShowLabel;
    m_reloadButton->setVisible(!onlyShowLabel);
    m_tipsImageView->setVisible(!onlyShowLabel);
}

void KovaEventListEmptyTableViewCell::didClickReloadButton()
{
    // Calling an empty std::function throws, and a controller may pass an empty block.
    if (m_reloadBlock)
        m_reloadBlock();
}

void KovaEventListEmptyTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int width = contentView()->width();
    // Half of each fixed width is taken off the centre: at a width of 320 the picture starts at
    // 146 and the button at 100.
    m_tipsImageView->setGeometry(width / 2 - 14, 90, 28, 36);
    m_tipsLabel->setGeometry(20, 140, width - 40, 44);
    // The height of 36 is twice the stylesheet's 18 pixel border radius, which makes the ends
    // fully round; change the two together.
    m_reloadButton->setGeometry(width / 2 - 60, 200, 120, 36);
}
