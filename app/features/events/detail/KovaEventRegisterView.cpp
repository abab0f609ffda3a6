/*
 * Draws the bar with the register button and passes its taps to the block the owner sets.
 * m_enabled is the one state behind it: setEnabled carries it to the button and the colours, and a
 * tap is checked against it again. The button and the line are made at the first use, and
 * layoutContent does nothing before that.
 */
#include "app/features/events/detail/KovaEventRegisterView.h"

#include "app/features/events/detail/EventDetailStyle.h"
#include "app/screenkit/shell/ImageGlobal.h"

#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

namespace {
constexpr int kButtonInset = 18;
constexpr int kButtonTop = 7;
constexpr int kButtonHeight = 44;
} // namespace

KovaEventRegisterView::KovaEventRegisterView(QWidget *parent) : platform::ui::View(parent)
{
    setBackgroundColor(EventDetailStyle::paleGrey());
}

platform::ui::Button *KovaEventRegisterView::registerButton()
{
    if (!m_registerButton) {
        m_registerButton = new platform::ui::Button(this);
        m_registerButton->setTitleFont(EventDetailStyle::registerTitleFont());
        m_registerButton->setTitle(QStringLiteral("Register Now"), platform::ui::ControlStateNormal);
        m_registerButton->setTitle(QStringLiteral("Registration Unavailable"), platform::ui::ControlStateDisabled);
        m_registerButton->setTitleColor(Qt::white, platform::ui::ControlStateNormal);
        m_registerButton->setTitleColor(QColor::fromRgbF(0, 0, 0, 0.35f), platform::ui::ControlStateDisabled);
        connect(m_registerButton, &QAbstractButton::clicked, this, [this] { didClickRegisterButton(); });
        // Has to exist before layoutContent runs, which checks only the button and then places
        // both.
        m_lineView = new platform::ui::View(this);
        m_lineView->setBackgroundColor(EventDetailStyle::lineGrey());
        m_registerButton->setEnabled(m_enabled);
        // The bar may have got its size before the button existed, so the layout is made up for
        // here.
        layoutContent();
        m_registerButton->show();
        m_lineView->show();
    }
    return m_registerButton;
}

void KovaEventRegisterView::didClickRegisterButton()
{
    if (m_enabled && m_selectBlock) {
        // Runs a copy, so the function stays alive even if the block is replaced while it runs.
        const auto block = m_selectBlock;
        block();
    }
}

void KovaEventRegisterView::setEnabled(bool enabled)
{
    // Stored first, because registerButton may create the button just below and reads m_enabled
    // for it.
    m_enabled = enabled;
    platform::ui::Button *button = registerButton();
    button->setEnabled(enabled);
    // Half of 44 is 22, which rounds the ends fully; the disabled button has square corners.
    button->setCornerRadius(enabled ? kButtonHeight / 2.0 : 0);
    setBackgroundColor(enabled ? EventDetailStyle::white() : EventDetailStyle::paleGrey());
}

void KovaEventRegisterView::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    layoutContent();
}

void KovaEventRegisterView::layoutContent()
{
    if (!m_registerButton)
        return;
    // A bar 375 wide gives a button 339 wide, from y 7 to 51.
    const QRect frame(kButtonInset, kButtonTop, width() - 2 * kButtonInset, kButtonHeight);
    m_registerButton->setGeometry(frame);
    // A bar narrower than the two insets gives a negative width, for example 0 - 36 = -36; the
    // images are then made 1 wide.
    const QSizeF size(std::max(1, frame.width()), frame.height());
    m_registerButton->setBackgroundImage(ImageGlobal::imageWithColor(EventDetailStyle::registerOrange(), size),
                                         platform::ui::ControlStateNormal);
    m_registerButton->setBackgroundImage(ImageGlobal::imageWithColor(EventDetailStyle::paleGrey(), size),
                                         platform::ui::ControlStateDisabled);
    m_lineView->setGeometry(0, frame.top() - 6, width(), 1);
}
