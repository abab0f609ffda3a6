#include "app/screenkit/shell/kovaPlaceHolderTextView.h"

#include "platform/views/ViewAnimation.h"
#include "platform/views/ViewLayer.h"
#include "platform/views/ViewTag.h"

#include <QLabel>
#include <QPointer>

#include <algorithm>

using namespace platform::ui;

namespace {
constexpr double kFadeDuration = 0.25;
constexpr int kInset = 8;
} // namespace

kovaPlaceHolderTextView::kovaPlaceHolderTextView(QWidget *parent)
    : platform::ui::TextView(parent)
    , m_placeholderColor(QColor(112, 112, 112))
{
    connect(this, &QPlainTextEdit::textChanged, this, &kovaPlaceHolderTextView::textChanged);
}

kovaPlaceHolderTextView::kovaPlaceHolderTextView(const QRect &frame, QWidget *parent)
    : kovaPlaceHolderTextView(parent)
{
    setGeometry(frame);
}

void kovaPlaceHolderTextView::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    viewport()->update();
}

void kovaPlaceHolderTextView::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    applyPlaceholderColor();
    viewport()->update();
}

void kovaPlaceHolderTextView::applyPlaceholderColor()
{
    if (!m_placeHolderLabel)
        return;
    // A style sheet of its own: a palette colour gives way to the text colour
    // of any style sheet on the field or the screen around it.
    m_placeHolderLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }")
                                          .arg(m_placeholderColor.name(QColor::HexArgb)));
    QPalette palette = m_placeHolderLabel->palette();
    palette.setColor(QPalette::WindowText, m_placeholderColor);
    m_placeHolderLabel->setPalette(palette);
}

void kovaPlaceHolderTextView::setText(const QString &text)
{
    // Setting the text emits textChanged, which fades the placeholder.
    setPlainText(text);
}

void kovaPlaceHolderTextView::textChanged()
{
    if (m_placeholder.isEmpty())
        return;
    QWidget *label = ViewTag::viewWithTag(viewport(), kPlaceholderTag);
    if (!label)
        return;
    AnimationTargets targets;
    targets.alpha = toPlainText().isEmpty() ? 1.0 : 0.0;
    m_fading = true;
    QPointer<kovaPlaceHolderTextView> self(this);
    ViewAnimation::animate(label, kFadeDuration, targets, {}, [self](bool finished) {
        // A fade replaced by a newer one leaves the flag to the newer one.
        if (self && finished)
            self->m_fading = false;
    });
}

void kovaPlaceHolderTextView::paintEvent(QPaintEvent *event)
{
    preparePlaceholder();
    platform::ui::TextView::paintEvent(event);
}

void kovaPlaceHolderTextView::preparePlaceholder()
{
    if (m_placeholder.isEmpty())
        return;
    if (!m_placeHolderLabel) {
        // Made once; it keeps the font of this moment.
        m_placeHolderLabel = new QLabel(viewport());
        m_placeHolderLabel->setWordWrap(true);
        m_placeHolderLabel->setTextFormat(Qt::PlainText);
        m_placeHolderLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_placeHolderLabel->setFont(font());
        m_placeHolderLabel->setAttribute(Qt::WA_TranslucentBackground);
        m_placeHolderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        applyPlaceholderColor();
        ViewLayer::setAlpha(m_placeHolderLabel, 0.0);
        ViewTag::setTag(m_placeHolderLabel, kPlaceholderTag);
        m_placeHolderLabel->show();
    }
    if (m_placeHolderLabel->text() != m_placeholder)
        m_placeHolderLabel->setText(m_placeholder);
    // Pinned to the top of the field at every drawing: scrolling typed text
    // moves the viewport's children, and the field may have been resized.
    const int labelWidth = std::max(0, viewport()->width() - 2 * kInset);
    const QRect frame(kInset, kInset, labelWidth, m_placeHolderLabel->heightForWidth(labelWidth));
    if (m_placeHolderLabel->geometry() != frame)
        m_placeHolderLabel->setGeometry(frame);
    m_placeHolderLabel->lower();
    // Repaints come often (every frame of a fade); only a still, hidden
    // placeholder over an empty text is shown at once.
    if (toPlainText().isEmpty() && !m_fading && ViewLayer::alpha(m_placeHolderLabel) != 1.0)
        ViewLayer::setAlpha(m_placeHolderLabel, 1.0);
}
