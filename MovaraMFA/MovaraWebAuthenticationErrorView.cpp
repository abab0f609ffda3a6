/*
 * Shows a load error as a message above a refresh button and passes a press of the button to a
 * delegate. The constructor has setupUI give both child widgets their look, while their positions
 * come from setupAutoLayout, which runs at the end of setupUI and again on each resize. No Qt
 * layout manager is involved, so a new message text moves the label only when the view is next
 * resized.
 */
#include "MovaraMFA/MovaraWebAuthenticationErrorView.h"

#include "MovaraIcon/MovaraIcon.h"
#include "MovaraIcon/MovaraIconFont.h"
#include "MovaraMFA/MovaraWebAuthenticationViewLayout.h"
#include "platform/text/SystemFont.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/WordBreakingLabel.h"

#include <QLabel>
#include <QPushButton>

namespace movaramfa {

MovaraWebAuthenticationErrorView::MovaraWebAuthenticationErrorView(QWidget *parent)
    : QWidget(parent), m_label(new platform::ui::WordBreakingLabel(this)), m_button(new QPushButton(this)), m_glyphColor(kSystemBlue)
{
    setupUI();
}

void MovaraWebAuthenticationErrorView::setupUI()
{
    // A plain child widget paints no background of its own; without this the page beneath would
    // show through.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    // Plain text, wrapped; a word too long for a line (a code, an address)
    // breaks inside rather than running past both edges.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(platform::ui::systemFontOfSize(18));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QPalette text = m_label->palette();
    text.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(text);

    m_button->setFlat(true);
    platform::ui::KeyboardControl::makeTabPressable(m_button);
    m_button->setFont(movaraicon::MovaraIconFont::font(40));
    m_button->setText(movaraicon::MovaraIcon::refresh.string());
    m_button->setAccessibleName(QStringLiteral("Reload"));
    setRefreshTitleColor(m_glyphColor);
    QObject::connect(m_button, &QPushButton::clicked, this, [this] { refresh(); });
    setupAutoLayout();
}

void MovaraWebAuthenticationErrorView::setRefreshTitleColor(const QColor &color)
{
    m_glyphColor = color;
    // HexArgb puts the alpha first, so opaque red is written as #ffff0000 and a translucent colour
    // keeps its transparency.
    m_button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                                .arg(color.name(QColor::HexArgb)));
}

// In a 400 by 600 view the button sits at (175, 275) and the label is 300 wide with its bottom at
// 225. A message 60 high therefore starts at 165: longer text grows upwards and the button stays
// put.
void MovaraWebAuthenticationErrorView::setupAutoLayout()
{
    const QRect bounds = rect();
    const QRect button((bounds.width() - kButtonSize) / 2, (bounds.height() - kButtonSize) / 2, kButtonSize,
                       kButtonSize);
    m_button->setGeometry(button);
    // A view narrower than both margins would otherwise give a negative width.
    const int labelWidth = qMax(0, bounds.width() - 2 * kMargin);
    const int labelHeight = m_label->heightForWidth(labelWidth);
    const int bottom = button.top() - kMargin;
    m_label->setGeometry(kMargin, bottom - labelHeight, labelWidth, labelHeight);
}

void MovaraWebAuthenticationErrorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setupAutoLayout();
}

void MovaraWebAuthenticationErrorView::refresh()
{
    if (const auto delegate = m_delegate.lock())
        delegate->refresh();
}

} // namespace movaramfa
