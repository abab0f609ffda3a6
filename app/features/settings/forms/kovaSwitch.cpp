#include "app/features/settings/forms/kovaSwitch.h"

#include "app/screenkit/shell/TrainerBarColor.h"
#include "app/features/settings/forms/FormColors.h"
#include "app/screenkit/shell/ImageGlobal.h"

#include "platform/tables/TableView.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <mutex>

using platform::ui::Button;

namespace {

const QString kPillOutlineName = QStringLiteral("pillOutline");

// What assistive technology hears of the outline: nothing. It is drawing
// only, and clicks pass through it, so it must not stand over the buttons
// for a screen reader or a test that asks what is under a point.
class PillOutlineAccessible : public QAccessibleWidget
{
public:
    explicit PillOutlineAccessible(QWidget *outline) : QAccessibleWidget(outline, QAccessible::Graphic) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface *pillOutlineAccessible(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->objectName() == kPillOutlineName && qobject_cast<kovaSwitch *>(widget->parentWidget()))
        return new PillOutlineAccessible(widget);
    return nullptr;
}

// The pill's outline over its buttons (a layer border is drawn above the
// layer's content); clicks pass through to the buttons.
class PillOutline : public QWidget
{
public:
    explicit PillOutline(QWidget *parent) : QWidget(parent)
    {
        static std::once_flag accessible;
        std::call_once(accessible, [] { QAccessible::installFactory(pillOutlineAccessible); });
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(kPillOutlineName);
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double inset = 0.75;
        const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(kovaSwitch::borderColor(), 1.5));
        painter.setBrush(Qt::NoBrush);
        const double radius = height() / 2.0 - inset;
        painter.drawRoundedRect(frame, radius, radius);
    }
};

// Button `index` of `count` side by side across `size`; the last one
// reaches the right edge, so no column of the pill is left unfilled.
QRect buttonFrame(int index, int count, const QSize &size)
{
    const double width = double(size.width()) / count;
    const int left = int(index * width);
    const int right = index + 1 == count ? size.width() : int((index + 1) * width);
    return QRect(left, 0, right - left, size.height());
}

// The fill of a selected button: its colour with the pill's round end
// where the button is the pill's first or last, drawn smooth. The switch's
// clip only keeps its children within the pill, with a hard edge: a square
// fill cut there shows steps along the curve.
platform::ui::Image selectedFill(const QColor &color, int index, int count, const QSize &size)
{
    unsigned corners = 0;
    if (index == 0)
        corners |= RectCornerTopLeft | RectCornerBottomLeft;
    if (index + 1 == count)
        corners |= RectCornerTopRight | RectCornerBottomRight;
    const double radius = size.height() / 2.0;
    return ImageGlobal::rectImageWithSize(size, color, corners, QSizeF(radius, radius));
}

} // namespace

kovaSwitch::kovaSwitch(QWidget *parent)
    : View(parent)
{
}

QColor kovaSwitch::borderColor()
{
    return FormColors::rgbF(232 / 255.0, 232 / 255.0, 232 / 225.0);
}

void kovaSwitch::setupWithTitles(const QStringList &titles)
{
    if (titles.isEmpty())
        return;
    for (Button *button : std::as_const(m_buttons))
        delete button;
    m_buttons.clear();
    m_titles = titles;
    m_currentSelectedIndex = -1;
    m_currentSelectedTitle.clear();
    m_selectedColor = trainerBarColor();
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new Button(this);
        button->setTitle(titles.at(i));
        button->setTitleFont(platform::ui::BundledFont::systemFont(14));
        button->setTitleColor(Qt::white, platform::ui::ControlStateSelected);
        button->setTitleColor(FormColors::rgbF(49 / 255.0, 55 / 255.0, 65 / 225.0));
        connect(button, &Button::clicked, this, [this, button] { didClickButton(button); });
        button->installEventFilter(this);
        button->show();
        m_buttons.append(button);
    }
    layoutButtons();
    setCornerRadius(height() / 2.0);
    setBorder(1.5, borderColor());
    setClipsToBounds(true);
    delete findChild<QWidget *>(QStringLiteral("pillOutline"), Qt::FindDirectChildrenOnly);
    auto *outline = new PillOutline(this);
    outline->show();
    outline->raise();
}

void kovaSwitch::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    layoutButtons();
}

void kovaSwitch::layoutButtons()
{
    const int count = int(m_buttons.size());
    for (int i = 0; i < count; ++i) {
        Button *button = m_buttons.at(i);
        const QRect frame = buttonFrame(i, count, size());
        button->setGeometry(frame);
        // Drawn for the button's size: a round end stretched would go oval.
        button->setBackgroundImage(ImageGlobal::imageWithColor(Qt::white, frame.size()));
        button->setBackgroundImage(selectedFill(m_selectedColor, i, count, frame.size()),
                                   platform::ui::ControlStateSelected);
    }
    if (auto *outline = findChild<QWidget *>(QStringLiteral("pillOutline"), Qt::FindDirectChildrenOnly))
        outline->setGeometry(rect());
}

void kovaSwitch::selectButton(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setSelected(i == index);
    m_currentSelectedIndex = index;
    m_currentSelectedTitle = m_titles.value(index);
}

void kovaSwitch::didClickButton(Button *button)
{
    const int index = int(m_buttons.indexOf(button));
    if (index < 0)
        return;
    selectButton(index);
    if (selectBlock)
        selectBlock(index);
}

void kovaSwitch::setSelectedIndex(unsigned index)
{
    if (m_buttons.isEmpty() || m_titles.isEmpty() || index >= unsigned(m_titles.size()))
        return;
    selectButton(int(index));
}

bool kovaSwitch::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<Button *>(watched);
    const int index = int(m_buttons.indexOf(button));
    if (index < 0 || event->type() != QEvent::KeyPress)
        return View::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Within the pill; at its ends the focus stays.
        const int next = index + (key->key() == Qt::Key_Right ? 1 : -1);
        if (next >= 0 && next < m_buttons.size())
            m_buttons.at(next)->setFocus(Qt::TabFocusReason);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // A button's own arrows would go along the focus chain, to a
        // control rows away: in a list they move its row, as on any row.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *table = qobject_cast<platform::ui::TableView *>(w)) {
                table->setFocus(Qt::OtherFocusReason);
                QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
                QCoreApplication::sendEvent(table, &again);
                return true;
            }
        }
        return true;
    }
    default:
        return false;
    }
}

void kovaSwitch::setSelectedColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_selectedColor = color;
    layoutButtons();
}
