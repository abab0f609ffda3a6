/*
 * Builds a white panel holding a centred message over one button, and places both by hand. The
 * constructor, a new message and a resize all end in the same layout pass, because the wrapped
 * height of the text decides where the button goes. A click runs whichever retry callback is held
 * at that moment, so it can be set or replaced after construction.
 */
#include "app/screenkit/widgets/RetryMessageView.h"

#include "platform/views/FontMetrics.h"
#include "platform/views/KeyboardControl.h"

namespace {
const QColor kMessageColor(49, 55, 65);
const QColor kButtonColor(30, 76, 119);
constexpr int kMargin = 24;
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 36;
constexpr int kGap = 16;
} // namespace

RetryMessageView::RetryMessageView(QWidget *parent)
    : QWidget(parent)
{
    // A plain child widget paints no background by default, and what lies beneath would show
    // through.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setFont(platform::ui::BundledFont::systemFont(16));
    QPalette text = m_messageLabel->palette();
    text.setColor(QPalette::WindowText, kMessageColor);
    m_messageLabel->setPalette(text);

    m_retryButton = new QPushButton(kRetryTitle, this);
    m_retryButton->setFont(platform::ui::BundledFont::systemFont(15));
    m_retryButton->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                                                " border-radius: 18px; }"
                                                " QPushButton:pressed { background: rgba(30,76,119,40); }")
                                     .arg(kButtonColor.name()));
    platform::ui::KeyboardControl::makeTabPressable(m_retryButton);
    connect(m_retryButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a click without a callback does nothing.
        if (m_retryBlock)
            m_retryBlock();
    });
    layoutContent();
}

void RetryMessageView::setMessage(const QString &message)
{
    m_messageLabel->setText(message);
    layoutContent();
}

void RetryMessageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void RetryMessageView::layoutContent()
{
    const int textWidth = std::max(0, width() - 2 * kMargin);
    const int textHeight = m_messageLabel->heightForWidth(textWidth);
    // In a 320 by 400 panel the text is 272 wide; if it wraps to a height of 40, the block is 40 +
    // 16 + 36 = 92, starts at 154 and has its button at 210. A panel lower than the block starts
    // at 0, keeping the top of the message in sight.
    const int blockHeight = textHeight + kGap + kButtonHeight;
    const int top = std::max(0, (height() - blockHeight) / 2);
    m_messageLabel->setGeometry(kMargin, top, textWidth, std::max(0, textHeight));
    m_retryButton->setGeometry((width() - kButtonWidth) / 2, top + textHeight + kGap, kButtonWidth, kButtonHeight);
}
