#pragma once

#include "platform/views/View.h"

#include <QPointer>
#include <QSlider>

#include <functional>


namespace platform::ui {

// The output-volume slider the phone's interfaces place: a slider from 0 to
// 1 that takes the view's whole bounds. It shows and sets the volume of
// whatever output control is installed with setOutputVolumeControl(); the
// desktop audio layer has no app-wide output volume to offer, so without an
// installed control the slider is shown at full volume and disabled rather
// than pretending to change anything.
class VolumeView : public View
{
    Q_OBJECT
public:
    // Reads and sets an output volume, 0.0 to 1.0.
    struct OutputVolumeControl
    {
        std::function<float()> volume;
        std::function<void(float)> setVolume;
    };
    // Process-wide; an empty control (either function missing) removes it.
    // Volume views made afterwards use it; existing ones pick it up on
    // their next refresh().
    static void setOutputVolumeControl(OutputVolumeControl control);
    static bool hasOutputVolumeControl();

    explicit VolumeView(QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    // Shows the installed control's volume (enabled), or full volume
    // (disabled) without one.
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QSlider> m_slider;
};

} // namespace platform::ui
