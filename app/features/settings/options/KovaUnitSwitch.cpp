/*
 * Draws a two-button units pill and keeps m_isMile in step with which button is selected. The
 * constructor builds the buttons and the border, lays them out and selects miles. Later changes
 * come from setIsMile(), which is silent, or from a click, which also calls the select block. The
 * order of m_buttonsArray carries the meaning: index 0 is miles, index 1 kilometres.
 */
#include "app/features/settings/options/KovaUnitSwitch.h"

#include "app/screenkit/shell/ButtonBadge.h"
#include "platform/views/FontMetrics.h"

#include <QPainter>

namespace {

using platform::ui::Button;

// The platform colour from fractions, each clamped into 0..1: the design
// gives some components above 1 (232 / 225).
QColor clampedColor(double red, double green, double blue)
{
    return QColor::fromRgbF(float(std::clamp(red, 0.0, 1.0)), float(std::clamp(green, 0.0, 1.0)),
                            float(std::clamp(blue, 0.0, 1.0)));
}

} // namespace

// The border drawn over the buttons, as a layer border lies over the
// layer's content; clicks pass through it.
class KovaUnitSwitch::Border : public QWidget
{
public:
    explicit Border(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the frame is drawn in by half the border width, 0.75,
        // to keep the outer half of the stroke inside the widget.
        const QRectF bounds = QRectF(rect()).adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2,
                                                      -kBorderWidth / 2);
        const double radius = height() / 2.0;
        painter.setPen(QPen(borderColor(), kBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds, radius, radius);
    }
};

KovaUnitSwitch::KovaUnitSwitch(QWidget *parent)
    : View(parent)
{
    setupBgViews();
}

KovaUnitSwitch::~KovaUnitSwitch() = default;

QColor KovaUnitSwitch::normalTitleColor()
{
    return clampedColor(49 / 255.0, 55 / 255.0, 65 / 225.0);
}

QColor KovaUnitSwitch::selectedBackgroundColor()
{
    return clampedColor(45 / 255.0, 184 / 255.0, 199 / 225.0);
}

QColor KovaUnitSwitch::borderColor()
{
    return clampedColor(232 / 255.0, 232 / 255.0, 232 / 225.0);
}

// Meant for the constructor's single call, as it appends to m_buttonsArray without clearing it.
void KovaUnitSwitch::setupBgViews()
{
    m_selectedColor = selectedBackgroundColor();
    for (const QString &title : {QStringLiteral("lbs,mi"), QStringLiteral("kg,km")}) {
        auto *button = new Button(this);
        button->setTitle(title);
        button->setTitleFont(platform::ui::BundledFont::systemFont(14));
        button->setTitleColor(normalTitleColor(), platform::ui::ControlStateNormal);
        button->setTitleColor(Qt::white, platform::ui::ControlStateSelected);
        connect(button, &QAbstractButton::clicked, this, [this, button] { didClickButton(button); });
        button->show();
        m_buttonsArray << button;
    }
    // Made before layoutButtons(), which uses m_border without a null check.
    m_border = new Border(this);
    m_border->show();
    layoutButtons();
    setIsMile(true);
}

void KovaUnitSwitch::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    layoutButtons();
}

void KovaUnitSwitch::layoutButtons()
{
    // The current style is read, changed and written back, so its other fields keep their values.
    platform::ui::ViewStyle style = viewStyle();
    style.cornerRadius = height() / 2.0;
    style.clipsToBounds = true;
    style.backgroundColor = Qt::white;
    setViewStyle(style);
    const int half = width() / 2;
    for (qsizetype i = 0; i < m_buttonsArray.size(); ++i) {
        Button *button = m_buttonsArray[i];
        if (!button)
            continue;
        // The second button takes what the halving leaves over: at a width of 101 the first covers
        // 50 and the second 51, with no gap at the right edge.
        button->setGeometry(int(i) * half, 0, i == 0 ? half : width() - half, height());
        ButtonBadge::setBackgroundImageWithColor(button, Qt::white, platform::ui::ControlStateNormal);
        ButtonBadge::setBackgroundImageWithColor(button, m_selectedColor, platform::ui::ControlStateSelected);
    }
    m_border->setGeometry(rect());
    m_border->raise();
}

// A button is selected when "is the first" equals isMile. For false, the first gives true == false
// and is cleared, while the second gives false == false and is selected.
void KovaUnitSwitch::setIsMile(bool isMile)
{
    m_isMile = isMile;
    for (qsizetype i = 0; i < m_buttonsArray.size(); ++i) {
        if (m_buttonsArray[i])
            m_buttonsArray[i]->setSelected((i == 0) == isMile);
    }
}

// A click on the button already selected leaves it selected and reports again. The flag is updated
// before the block runs, so a block that asks isMile() gets the new value.
void KovaUnitSwitch::didClickButton(Button *button)
{
    for (const auto &each : m_buttonsArray) {
        if (each)
            each->setSelected(each == button);
    }
    m_isMile = !m_buttonsArray.isEmpty() && m_buttonsArray.first() && m_buttonsArray.first()->isSelected();
    if (m_selectBlock)
        m_selectBlock(m_isMile);
}

void KovaUnitSwitch::setSelectedColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_selectedColor = color;
    // The selected background is applied in layoutButtons(), so the new colour shows only once
    // that has run again.
    layoutButtons();
}
