#include "platform/views/Button.h"

#include "platform/views/ButtonAccessible.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/HitArea.h"
#include "platform/views/KeyRepeat.h"
#include "platform/views/KeyboardControl.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// The states to try, most specific first.
QList<unsigned> fallbackOrder(unsigned state)
{
    QList<unsigned> order{state};
    for (unsigned single : {unsigned(ControlStateHighlighted), unsigned(ControlStateDisabled),
                            unsigned(ControlStateSelected)}) {
        if ((state & single) && !order.contains(single))
            order << single;
    }
    if (!order.contains(ControlStateNormal))
        order << ControlStateNormal;
    return order;
}

// The last press a button took, by the window system's time stamp.
struct LastPress
{
    bool valid = false;
    quint64 timestamp = 0;
    QPointF globalPosition;
};

LastPress &lastPress()
{
    static LastPress press;
    return press;
}

// Whether `event` comes so soon after the last press a button took, and so
// near it, that it is the second click of a double click.
bool isSecondClick(const QMouseEvent *event)
{
    const LastPress &last = lastPress();
    // An event made without a time stamp (0) cannot be placed in time.
    if (!last.valid || event->timestamp() == 0 || event->timestamp() < last.timestamp)
        return false;
    const QStyleHints *hints = QGuiApplication::styleHints();
    const QPointF moved = event->globalPosition() - last.globalPosition;
    return event->timestamp() - last.timestamp < quint64(hints->mouseDoubleClickInterval())
           && std::abs(moved.x()) <= hints->mouseDoubleClickDistance()
           && std::abs(moved.y()) <= hints->mouseDoubleClickDistance();
}

// What a Button does with keys and double clicks beyond QAbstractButton:
// Return and Enter press it at once (space presses through the base), and
// the second click of a double click presses no button, whichever is under
// the pointer by then: a person who double-clicks a button means one press,
// and the screen it opens must not take the second.
class ButtonInput : public QObject
{
public:
    explicit ButtonInput(Button *button) : QObject(button), m_button(button)
    {
        KeyRepeat::install();
        button->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_button)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                return false;
            // A held Return presses once, not again at every repeat.
            if (KeyRepeat::isRepeat(*key))
                return true;
            if (m_button->isEnabled())
                m_button->click();
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            const bool second = isSecondClick(mouse);
            lastPress() = {mouse->timestamp() != 0, mouse->timestamp(), mouse->globalPosition()};
            // Taken, so that nothing beneath presses either.
            return second;
        }
        case QEvent::MouseButtonDblClick:
            // The press before it already went through the press above.
            return true;
        default:
            return false;
        }
    }

private:
    Button *m_button;
};

} // namespace

Button::Button(QWidget *parent)
    : QAbstractButton(parent)
    , m_titleFont(BundledFont::systemFont(15)) // the phone's button title size
{
    m_titleColors.insert(ControlStateNormal, QColor(255, 255, 255));
    // Tab reaches the button (a click leaves the focus where it is), which
    // then shows the focus ring inside its edge.
    setFocusPolicy(Qt::TabFocus);
    new ButtonInput(this);
    KeyboardControl::trackKeyboardFocus(this);
    ButtonAccessible::install();
}

unsigned Button::state() const
{
    unsigned state = ControlStateNormal;
    if (isDown())
        state |= ControlStateHighlighted;
    if (!isEnabled())
        state |= ControlStateDisabled;
    if (m_selected)
        state |= ControlStateSelected;
    return state;
}

template <typename T>
T Button::lookup(const QHash<unsigned, T> &values, unsigned state) const
{
    for (unsigned candidate : fallbackOrder(state)) {
        auto it = values.constFind(candidate);
        if (it != values.constEnd())
            return *it;
    }
    return T();
}

void Button::setTitle(const QString &title, unsigned state)
{
    if (title.isNull())
        m_titles.remove(state);
    else
        m_titles.insert(state, title);
    if (QAccessible::isActive() && accessibleName().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    updateGeometry();
    update();
}

QString Button::titleForState(unsigned state) const
{
    return lookup(m_titles, state);
}

void Button::setTitleColor(const QColor &color, unsigned state)
{
    if (color.isValid())
        m_titleColors.insert(state, color);
    else
        m_titleColors.remove(state);
    update();
}

QColor Button::titleColorForState(unsigned state) const
{
    return lookup(m_titleColors, state);
}

void Button::setImage(const Image &image, unsigned state)
{
    if (image.isNull())
        m_images.remove(state);
    else
        m_images.insert(state, image);
    updateGeometry();
    update();
}

Image Button::imageForState(unsigned state) const
{
    return lookup(m_images, state);
}

void Button::setBackgroundImage(const Image &image, unsigned state)
{
    if (image.isNull())
        m_backgroundImages.remove(state);
    else
        m_backgroundImages.insert(state, image);
    update();
}

Image Button::backgroundImageForState(unsigned state) const
{
    return lookup(m_backgroundImages, state);
}

void Button::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    updateGeometry();
    update();
}

void Button::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void Button::setTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

void Button::setViewStyle(const ViewStyle &style)
{
    m_style = style;
    update();
}

void Button::setBackgroundColor(const QColor &color)
{
    m_style.backgroundColor = color;
    update();
}

void Button::setCornerRadius(double radius)
{
    m_style.cornerRadius = radius;
    update();
}

void Button::setBorder(double width, const QColor &color)
{
    m_style.borderWidth = width;
    m_style.borderColor = color;
    update();
}

void Button::setImageTitleSpacing(double spacing)
{
    m_imageTitleSpacing = std::max(0.0, spacing);
    updateGeometry();
    update();
}

QSize Button::sizeHint() const
{
    const QFontMetricsF metrics(m_titleFont);
    const QString title = currentTitle();
    const QSizeF imageSize = currentImage().isNull() ? QSizeF() : currentImage().size();
    const double spacing = title.isEmpty() || currentImage().isNull() ? 0.0 : m_imageTitleSpacing;
    const double width = (title.isEmpty() ? 0 : metrics.horizontalAdvance(title)) + spacing + imageSize.width();
    const double height = std::max(title.isEmpty() ? 0.0 : metrics.height(), imageSize.height());
    return QSizeF(width, height).toSize();
}

QRect Button::titleRectForContentRect(const QRect &contentRect) const
{
    const QString title = currentTitle();
    if (title.isEmpty())
        return {};
    const QFontMetrics metrics(m_titleFont);
    const Image image = currentImage();
    const int imageWidth = image.isNull() ? 0 : int(std::ceil(image.size().width()));
    const int spacing = image.isNull() ? 0 : int(m_imageTitleSpacing);
    const int titleWidth = metrics.horizontalAdvance(title);
    const int content = imageWidth + spacing + titleWidth;
    const int left = content <= contentRect.width() ? (contentRect.width() - content) / 2 : 0;
    const int x = contentRect.left() + left + imageWidth + spacing;
    const int height = metrics.height();
    return QRect(x, contentRect.top() + (contentRect.height() - height) / 2,
                 std::min(titleWidth, contentRect.right() + 1 - x), height);
}

bool Button::hitButton(const QPoint &pos) const
{
    return HitArea::contains(this, pos, true);
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    paintViewBackground(painter, bounds, m_style);
    if (m_style.cornerRadius > 0 && m_style.clipsToBounds) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(roundedRectPath(bounds, m_style.cornerRadius));
    }
    drawImage(painter, bounds, currentBackgroundImage(), m_tint);

    const QString title = currentTitle();
    const Image image = currentImage();
    const QFontMetricsF metrics(m_titleFont);
    const QSizeF imageSize = image.isNull() ? QSizeF(0, 0) : image.size();
    const double titleWidth = title.isEmpty() ? 0.0 : metrics.horizontalAdvance(title);
    const double spacing = image.isNull() || title.isEmpty() ? 0.0 : m_imageTitleSpacing;
    const double contentWidth = imageSize.width() + spacing + titleWidth;
    // Centred when it fits, else starting at the left edge so the title's
    // beginning stays readable.
    double x = contentWidth <= bounds.width() ? bounds.center().x() - contentWidth / 2 : bounds.left();
    if (!image.isNull()) {
        drawImage(painter, QRectF(QPointF(x, bounds.center().y() - imageSize.height() / 2), imageSize), image, m_tint);
        x += imageSize.width() + spacing;
    }
    if (!title.isEmpty()) {
        painter.setFont(m_titleFont);
        painter.setPen(currentTitleColor());
        const QRectF titleRect(x, bounds.top(), bounds.right() - x, bounds.height());
        // Tail truncation when the title does not fit, as the phone's label does.
        const QString shown = metrics.elidedText(title, Qt::ElideRight, std::max(0.0, bounds.right() - x));
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter.setClipping(false);
    paintViewBorder(painter, bounds, m_style);
}

} // namespace platform::ui
