#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class QLabel;

namespace platform::ui {
class Button;
class ImageView;
}

// The GPS signal badge of the workout and trainer selection screens: a
// coloured "●  GPS" with a signal icon while fixes arrive, a grey
// "● Searching…" while the first is awaited, and a button to the settings
// when location is not permitted. The manager loads the badge from the
// "GPSStatusView" interface (registered on first use unless one is
// registered already), keeps its outlets and redraws it for each
// GpsSignalStatus number its host passes on. Main thread only.
class GPSStatusViewManager : public QObject
{
    Q_OBJECT

public:
    static inline const QString kNibName = QStringLiteral("GPSStatusView");
    static constexpr double kBadgeWidth = 180;
    static constexpr double kBadgeHeight = 60;

    GPSStatusViewManager();
    ~GPSStatusViewManager() override;

    // The badge, drawn for status 0; nullptr when the interface does not
    // give exactly one top-level view. The caller places it (and owns it
    // through its parent).
    QWidget *statusView();
    void updateViewForStatus(std::uint32_t status);
    // Opens the place where location is turned back on.
    void enableGPSBtnClicked();

    static QString tintStringForStatus(std::uint32_t status);
    static double centerViewExtendWidthForStatus(std::uint32_t status);
    // Centres the badge in its parent and its text with the icon or button
    // in the badge.
    void updateUIFrame();

    std::uint32_t currentStatus() const { return m_currentStatus; }

    // Outlets, set by the interface.
    QWidget *gpsStatusView() const { return m_gpsStatusView; }
    QWidget *centerView() const { return m_centerView; }
    void setCenterView(QWidget *view) { m_centerView = view; }
    QLabel *statusTintLabel() const { return m_statusTintLabel; }
    void setStatusTintLabel(QLabel *label) { m_statusTintLabel = label; }
    platform::ui::ImageView *statusImageView() const { return m_statusImageView; }
    void setStatusImageView(platform::ui::ImageView *view) { m_statusImageView = view; }
    platform::ui::Button *GPSEnableBtn() const { return m_GPSEnableBtn; }
    void setGPSEnableBtn(platform::ui::Button *button) { m_GPSEnableBtn = button; }

private:
    QPointer<QWidget> m_gpsStatusView;
    QPointer<QWidget> m_centerView;
    QPointer<QLabel> m_statusTintLabel;
    QPointer<platform::ui::ImageView> m_statusImageView;
    QPointer<platform::ui::Button> m_GPSEnableBtn;
    std::uint32_t m_currentStatus = 0;
};
