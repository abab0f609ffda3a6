/*
 * Shows one centred, wrapping sentence in which the words "Sign In" act as a link. The constructor
 * styles the whole text, lays the emphasis and the tappable mark over it, and connects the tap to
 * m_signInBlock, while layoutSubviews() keeps the label within the side margins.
 */
#include "app/features/community/screens/KovaCommunityNotLoginTableViewCell.h"

#include "app/features/community/screens/CommunityColors.h"
#include "app/screenkit/shell/FontGlobal.h"
#include "platform/text/SystemFont.h"

using namespace platform::ui;

KovaCommunityNotLoginTableViewCell::KovaCommunityNotLoginTableViewCell(Style style, const QString &reuseIdentifier,
                                                                       QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    // The row itself shows no selection, as the link is what responds.
    setSelectionStyle(SelectionStyle::None);
    m_signInLabel = new TapLinkLabel(contentView());
    m_signInLabel->setNumberOfLines(0);
    m_signInLabel->setTextAlignment(TextAlignment::Center);

    const QColor plain = CommunityColors::clampedColor(49 / 255.0, 55 / 255.0, 65 / 225.0, 1.0);
    const QColor strong = CommunityColors::clampedColor(64 / 255.0, 176 / 255.0, 220 / 225.0, 1.0);
    MutableAttributedString text(kText, {{TextAttribute::Font, systemFontOfSize(14)},
                                         {TextAttribute::ForegroundColor, plain}});
    const TextAttributes emphasis{{TextAttribute::Font, systemFontOfSize(14, QFont::Medium)},
                                  {TextAttribute::ForegroundColor, strong}};
    // Ranges are start and length within kText: "You need to " takes 12 characters and "Sign In"
    // is 7 long. Changing the sentence means counting them again, here and for the tappable mark.
    text.addAttributes(emphasis, {12, 7});
    text.addAttributes(emphasis, {23, 5});
    // Only the words "Sign In" answer a tap.
    text.addAttribute(FontGlobal::kTappableAttribute, true, {12, 7});
    m_signInLabel->setAttributedText(text);
    QPointer<KovaCommunityNotLoginTableViewCell> self(this);
    m_signInLabel->setTappableTextLinkTapHandler([self](TapLinkLabel *, const QString &, TextRange, const QVariantMap &) {
        // The block is looked up at the time of the tap, so it may be set or replaced after
        // construction.
        if (self && self->m_signInBlock)
            self->m_signInBlock();
    });
}

void KovaCommunityNotLoginTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // 15 pixels stay free on both sides: a content view 375 wide gives a label 345 wide.
    m_signInLabel->setGeometry(contentView()->rect().adjusted(15, 0, -15, 0));
}
