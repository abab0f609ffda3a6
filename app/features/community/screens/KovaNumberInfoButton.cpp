/*
 * Stacks a number over a caption inside a button, with a thin line at the right edge. The three
 * child views are made on first use, and each one is laid out as soon as it exists and again on
 * every resize. setNum() and setName() fill the labels and then rebuild the accessible name from
 * both texts.
 */
#include "app/features/community/screens/KovaNumberInfoButton.h"

#include "app/features/community/screens/CommunityColors.h"
#include "platform/text/SystemFont.h"

namespace {

void colourLabel(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    // HexArgb keeps the alpha in the style sheet: white at 0.85 is written as #d9ffffff, where the
    // plain form would lose the dimming.
    label->setPalette(palette);
    // The button's own palette reaches its children; the label keeps its colour.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour.name(QColor::HexArgb)));
}

} // namespace

KovaNumberInfoButton::KovaNumberInfoButton(QWidget *parent)
    : platform::ui::Button(parent)
{
}

QLabel *KovaNumberInfoButton::numLabel()
{
    if (!m_numLabel) {
        m_numLabel = new QLabel(this);
        m_numLabel->setAlignment(Qt::AlignCenter);
        m_numLabel->setFont(platform::ui::systemFontOfSize(18, QFont::Medium));
        colourLabel(m_numLabel, Qt::white);
        m_numLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_numLabel->setTextFormat(Qt::PlainText);
        // Made on first use, possibly while the button shows already.
        m_numLabel->show();
        layoutSubviews();
    }
    return m_numLabel;
}

QLabel *KovaNumberInfoButton::nameLabel()
{
    if (!m_nameLabel) {
        m_nameLabel = new QLabel(this);
        m_nameLabel->setAlignment(Qt::AlignCenter);
        m_nameLabel->setFont(platform::ui::systemFontOfSize(10));
        // Dimmed as far as its small type still reads on the header's band.
        QColor caption(Qt::white);
        caption.setAlphaF(0.85f);
        colourLabel(m_nameLabel, caption);
        m_nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_nameLabel->setTextFormat(Qt::PlainText);
        // Made on first use, possibly while the button shows already.
        m_nameLabel->show();
        layoutSubviews();
    }
    return m_nameLabel;
}

platform::ui::View *KovaNumberInfoButton::lineView()
{
    if (!m_lineView) {
        m_lineView = new platform::ui::View(this);
        m_lineView->setBackgroundColor(CommunityColors::clampedColor(215 / 255.0, 216 / 255.0, 219 / 225.0, 1.0));
        m_lineView->setAttribute(Qt::WA_TransparentForMouseEvents);
        // setHideLineView() may have been called before the line existed, so the stored choice is
        // applied here.
        m_lineView->setHidden(m_hideLineView);
        layoutSubviews();
    }
    return m_lineView;
}

void KovaNumberInfoButton::setNum(const QString &num)
{
    m_num = num;
    numLabel()->setText(num);
    // lineView() creates the line if need be, so it arrives with the first number; setting a
    // caption alone does not make one.
    lineView()->setHidden(m_hideLineView);
    nameAfterLabels();
}

void KovaNumberInfoButton::setName(const QString &name)
{
    m_name = name;
    nameLabel()->setText(name);
    nameAfterLabels();
}

// With one text still missing, trimmed() drops the stray space: an empty number and "Followers"
// read as "Followers".
void KovaNumberInfoButton::nameAfterLabels()
{
    // Read as its two labels show it, "12 Followers".
    setAccessibleName(QStringLiteral("%1 %2").arg(m_num, m_name).trimmed());
}

void KovaNumberInfoButton::setHideLineView(bool hide)
{
    m_hideLineView = hide;
    if (m_lineView)
        m_lineView->setHidden(hide);
}

void KovaNumberInfoButton::resizeEvent(QResizeEvent *event)
{
    platform::ui::Button::resizeEvent(event);
    layoutSubviews();
}

// Runs while some children are not made yet, hence the checks. In a button 80 wide and 40 high,
// the number takes y 0 to 23, the caption 24 to 39, and the line stands at x 79, from y 5, 30
// high. Below a height of 10 the line shrinks to nothing instead of going negative.
void KovaNumberInfoButton::layoutSubviews()
{
    if (m_numLabel)
        m_numLabel->setGeometry(0, 0, width(), 24);
    if (m_nameLabel)
        m_nameLabel->setGeometry(0, 24, width(), 16);
    if (m_lineView)
        m_lineView->setGeometry(width() - 1, 5, 1, std::max(0, height() - 10));
}
