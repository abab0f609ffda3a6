/*
 * Paints a tinted strip and turns touches on its segmented controls into two callbacks. The
 * constructor builds the controls, and resizeEvent places them whenever the size changes. The
 * owner can set the callbacks after construction, since they are looked up at each touch and an
 * empty one is skipped.
 */
#include "app/features/settings/forms/FieldNavigationBar.h"

#include "app/features/settings/forms/FormColors.h"

#include "app/base/foundation/ReadableColor.h"

#include "platform/views/SegmentedControl.h"

#include <QPainter>

using platform::ui::Control;
using platform::ui::SegmentedControl;

FieldNavigationBar::FieldNavigationBar(const QColor &tint, bool showsNavigation, QWidget *parent)
    : QWidget(parent)
    , m_tint(tint)
{
    // The widget is still hidden here, so Qt holds the resize event back until it is shown. By
    // then m_done exists, which resizeEvent uses unchecked.
    resize(320, kHeight);
    if (showsNavigation) {
        m_previousNext = new SegmentedControl({QStringLiteral("Previous"), QStringLiteral("Next")}, this);
        m_previousNext->setMomentary(true);
        m_previousNext->setAccessibleName(QStringLiteral("Fields"));
        m_previousNext->setTintColor(Qt::black);
        m_previousNext->addTarget(this, platform::ui::ControlEventValueChanged, [this](Control &) {
            // Read while the actions run: a momentary control clears it after.
            const int segment = m_previousNext->selectedSegmentIndex();
            if (onChangeField)
                onChangeField(segment);
        });
    }
    m_done = new SegmentedControl({QStringLiteral("Done")}, this);
    m_done->setMomentary(true);
    m_done->setAccessibleName(QStringLiteral("Done"));
    // The form's amber, in the darker tone that reads on the bar (a
    // see-through tint over the white panel under it).
    const double alpha = tint.alphaF();
    // Blends each channel with white by the tint's alpha. A grey of 105 at alpha 178 gives 0.412 *
    // 0.698 + 0.302 = 0.589, or about 150 of 255.
    const QColor bar = QColor::fromRgbF(float(tint.redF() * alpha + 1 - alpha), float(tint.greenF() * alpha + 1 - alpha),
                                        float(tint.blueF() * alpha + 1 - alpha));
    m_done->setTintColor(ReadableColor::darkenedToRead(FormColors::doneTint(), bar));
    m_done->addTarget(this, platform::ui::ControlEventValueChanged, [this](Control &) {
        if (onDone)
            onDone();
    });
}

void FieldNavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_tint);
}

void FieldNavigationBar::resizeEvent(QResizeEvent *)
{
    // Centres the 30-high controls: 7 from the top of a 44-high bar. m_previousNext is null on a
    // bar without navigation.
    const int controlY = (height() - 30) / 2;
    if (m_previousNext)
        m_previousNext->setGeometry(8, controlY, 140, 30);
    // Done keeps 8 from the right edge, so on a 320-wide bar it starts at 252.
    m_done->setGeometry(width() - 8 - 60, controlY, 60, 30);
}
