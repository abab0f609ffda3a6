/*
 * Connects a slider of 101 whole steps to a process-wide pair of volume functions. User changes go
 * from the slider to the installed setter, while refresh() brings the volume back to the slider;
 * nothing here polls for outside changes.
 */
#include "platform/views/VolumeView.h"

#include <QSlider>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

constexpr int kSteps = 100;

VolumeView::OutputVolumeControl &installedControl()
{
    static VolumeView::OutputVolumeControl control;
    return control;
}

} // namespace

void VolumeView::setOutputVolumeControl(OutputVolumeControl control)
{
    if (!control.volume || !control.setVolume)
        control = {};
    installedControl() = std::move(control);
}

bool VolumeView::hasOutputVolumeControl()
{
    return bool(installedControl().volume);
}

VolumeView::VolumeView(QWidget *parent)
    : View(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, kSteps);
    m_slider->setGeometry(rect());
    connect(m_slider, &QSlider::valueChanged, this, [](int value) {
        // Looked up on each change, so a control installed or removed later takes effect here at
        // once.
        const auto &control = installedControl();
        if (control.setVolume)
            control.setVolume(float(value) / kSteps);
    });
    refresh();
}

void VolumeView::refresh()
{
    const auto &control = installedControl();
    const float volume = control.volume ? std::clamp(control.volume(), 0.0f, 1.0f) : 1.0f;
    // Without the blocker, setValue() would send the rounded volume back to the control: 0.347
    // would be written as 0.35.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(int(std::lround(volume * kSteps)));
    m_slider->setEnabled(bool(control.volume));
}

void VolumeView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    if (m_slider)
        m_slider->setGeometry(rect());
}

} // namespace platform::ui
