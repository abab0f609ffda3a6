/*
 * Builds a small location-signal badge and redraws it whenever a new status number comes in. A
 * factory registered by name creates the widgets and hands them to the manager through its
 * setters, so the manager has something to draw only after statusView() has run. Each status then
 * goes through updateViewForStatus(), which sets colour, icon, button and text, stores the number
 * and ends in updateUIFrame(), which measures the text and centres everything. The widgets are
 * held by guarded pointers that turn null when a widget is destroyed, hence the checks before use.
 */
#include "app/features/workout/selector/GPSStatusViewManager.h"

#include "app/services/Global.h"
#include "app/screenkit/links/SettingsLink.h"
#include "app/screenkit/shell/ButtonBadge.h"
#include "app/screenkit/shell/NibRegistry.h"

#include "platform/ui/Window.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"

#include <QLabel>
#include <QPalette>

#include <cmath>
#include <optional>

namespace {

using platform::ui::Button;
using platform::ui::ImageView;

// The icon and button widths size the widgets and also feed centerViewExtendWidthForStatus(), so
// the space reserved in the layout follows any change made here.
constexpr double kIconGap = 3;
constexpr double kIconWidth = 15;
constexpr double kButtonWidth = 63;

struct StatusLook
{
    std::optional<QColor> colour; // empty: the label keeps its colour
    QString iconName;             // empty: no icon
    bool showsButton = false;
};

// The status reads on its dark backing, whatever art lies under it: the
// dimmed white and the weak signal's red are as light as that needs.
const QColor kDimmedWhite(255, 255, 255, 179);
const QColor kWeakRed(255, 110, 100);
const QColor kBacking(0, 0, 0, 204);
// Added in full at the left and right of the content, but split in half between top and bottom.
constexpr int kBackingPadding = 6;

// Unknown numbers, 0 included, give an empty look: no icon, no button and the label's earlier
// colour, which does not show because their text is empty too.
StatusLook lookForStatus(std::uint32_t status)
{
    switch (status) {
    case 1:
        // The colour has nothing to paint here, since tintStringForStatus() returns no text for 1;
        // the button stands alone.
        return {kDimmedWhite, {}, true};
    case 2:
        return {QColor(177, 254, 2), QStringLiteral("exercise_gps_strong"), false};
    case 3:
        return {QColor(254, 203, 2), QStringLiteral("exercise_gps_medium"), false};
    case 4:
        return {kWeakRed, QStringLiteral("exercise_gps_weak"), false};
    case 5:
        return {kDimmedWhite, {}, false};
    default:
        return {};
    }
}

// The window's width stands in for the phone's screen.
double mainScreenWidth()
{
    const platform::ui::Window *window = platform::ui::Window::keyWindow();
    return window ? window->width() : platform::ui::Window::designSize().width();
}

// Changes only the text role in a copy of the label's palette, so its other colours stay as they
// were.
void setLabelColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The interface: a clear 180 x 60 badge holding the centre guide, the
// status text, the signal icon and the enable button, all connected to the
// owning manager, on a dark rounded backing that shows while there is a
// status to read.
QList<QObject *> makeGPSStatusView(QObject *owner)
{
    // The badge has no parent, which is how statusView() recognises it as top-level; the other
    // widgets are its children and are destroyed with it.
    auto *badge = new QWidget;
    badge->setObjectName(QStringLiteral("GPSStatusView"));
    badge->setAttribute(Qt::WA_TranslucentBackground);
    badge->resize(static_cast<int>(GPSStatusViewManager::kBadgeWidth),
                  static_cast<int>(GPSStatusViewManager::kBadgeHeight));

    auto *centre = new QWidget(badge);
    centre->setObjectName(QStringLiteral("centerView"));
    centre->setGeometry(0, 5, 0, 1);

    auto *backing = new platform::ui::View(badge);
    backing->setObjectName(QStringLiteral("statusBacking"));
    backing->setBackgroundColor(kBacking);
    backing->hide();

    auto *label = new QLabel(badge);
    label->setObjectName(QStringLiteral("statusTintLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(platform::ui::BundledFont::boldSystemFont(13));
    setLabelColour(label, Qt::white);

    auto *icon = new ImageView(badge);
    icon->setObjectName(QStringLiteral("statusImageView"));
    icon->resize(static_cast<int>(kIconWidth), 12);
    icon->hide();

    auto *button = new Button(badge);
    button->setObjectName(QStringLiteral("GPSEnableBtn"));
    button->resize(static_cast<int>(kButtonWidth), 22);
    button->setTitle(QStringLiteral("Settings"));
    button->setTitleFont(platform::ui::BundledFont::systemFont(10, QFont::DemiBold));
    button->setTitleColor(Qt::white);
    button->hide();

    // With an owner of another type the badge is still built, but no outlet is set and the button
    // is not connected.
    if (auto *manager = qobject_cast<GPSStatusViewManager *>(owner)) {
        manager->setCenterView(centre);
        manager->setStatusTintLabel(label);
        manager->setStatusImageView(icon);
        manager->setGPSEnableBtn(button);
        QObject::connect(button, &Button::clicked, manager, &GPSStatusViewManager::enableGPSBtnClicked);
    }
    return {badge};
}

} // namespace

GPSStatusViewManager::GPSStatusViewManager()
{
    // An interface already registered under this name is kept, so a second manager does not
    // replace it.
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeGPSStatusView);
}

GPSStatusViewManager::~GPSStatusViewManager() = default;

QWidget *GPSStatusViewManager::statusView()
{
    QList<QWidget *> views;
    const QList<QObject *> objects = NibRegistry::shared().instantiate(kNibName, this);
    for (QObject *object : objects) {
        if (auto *view = qobject_cast<QWidget *>(object); view && !view->parent())
            views.append(view);
    }
    if (views.size() != 1) {
        // Not a badge this screen can show: nothing is kept.
        for (QObject *object : objects) {
            if (!object->parent())
                delete object;
        }
        return nullptr;
    }
    // Stored before the first draw, because updateUIFrame() positions the badge through this
    // pointer.
    m_gpsStatusView = views.first();
    if (m_GPSEnableBtn) {
        ButtonBadge::setBackgroundImageWithColor(m_GPSEnableBtn, QColor(255, 255, 255, 51),
                                                 platform::ui::ControlStateNormal);
        ButtonBadge::setRoundedCorner(m_GPSEnableBtn, true);
    }
    updateViewForStatus(0);
    return m_gpsStatusView;
}

QString GPSStatusViewManager::tintStringForStatus(std::uint32_t status)
{
    switch (status) {
    case 2:
    case 3:
    case 4:
        return QStringLiteral("\u25CF  GPS");
    case 5:
        return QStringLiteral("\u25CF Searching\u2026");
    default:
        return {};
    }
}

// Width needed beside the text: 63 + 3 = 66 for the button, 15 + 3 = 18 for the icon, and 0 when
// the text stands alone or there is nothing to show.
double GPSStatusViewManager::centerViewExtendWidthForStatus(std::uint32_t status)
{
    switch (status) {
    case 1:
        return kButtonWidth + kIconGap;
    case 2:
    case 3:
    case 4:
        return kIconWidth + kIconGap;
    default:
        return 0;
    }
}

void GPSStatusViewManager::updateViewForStatus(std::uint32_t status)
{
    // Both are hidden first and shown again only if the new look asks for them, so going from 1 to
    // 2 leaves no button behind the text.
    if (m_statusImageView)
        m_statusImageView->hide();
    if (m_GPSEnableBtn)
        m_GPSEnableBtn->hide();
    const StatusLook look = lookForStatus(status);
    if (m_statusTintLabel && look.colour)
        setLabelColour(m_statusTintLabel, *look.colour);
    if (m_statusImageView && !look.iconName.isEmpty()) {
        m_statusImageView->setImage(platform::ui::Image::named(look.iconName));
        m_statusImageView->show();
    }
    if (m_GPSEnableBtn && look.showsButton)
        m_GPSEnableBtn->show();
    if (m_statusTintLabel)
        m_statusTintLabel->setText(tintStringForStatus(status));
    // Must be set before updateUIFrame(), which reads it to know how much extra width to reserve.
    m_currentStatus = status;
    updateUIFrame();
}

void GPSStatusViewManager::updateUIFrame()
{
    if (m_gpsStatusView) {
        const QWidget *parent = m_gpsStatusView->parentWidget();
        // The position is relative to the parent, so its width is used when there is one. A 375
        // wide host gives (375 - 180) / 2 = 97.5, rounded to 98; the caller's y is kept.
        const double hostWidth = parent ? parent->width() : mainScreenWidth();
        m_gpsStatusView->setGeometry(static_cast<int>(std::lround((hostWidth - kBadgeWidth) / 2)),
                                     m_gpsStatusView->y(), static_cast<int>(kBadgeWidth),
                                     static_cast<int>(kBadgeHeight));
    }
    if (!m_statusTintLabel || !m_centerView)
        return;
    const QFont font = m_statusTintLabel->font();
    // Rounded up so that the later cast to int cannot cut off the end of the text.
    const double textWidth = std::ceil(platform::ui::FontMetrics::widthOfText(m_statusTintLabel->text(), font));
    const double extra = centerViewExtendWidthForStatus(m_currentStatus);
    const double badgeWidth = m_gpsStatusView ? m_gpsStatusView->width() : kBadgeWidth;
    const double badgeHeight = m_gpsStatusView ? m_gpsStatusView->height() : kBadgeHeight;

    // Text and extra are centred as one block. With text 52 wide and status 2, the block is 52 +
    // 18 = 70, so it starts at (180 - 70) / 2 = 55 and the icon at 55 + 52 + 3 = 110.
    const double guideX = (badgeWidth - (textWidth + extra)) / 2;
    m_centerView->setGeometry(static_cast<int>(std::lround(guideX)), 5, static_cast<int>(textWidth + extra), 1);

    const double labelHeight = std::ceil(platform::ui::FontMetrics::lineHeight(font));
    const double labelY = (badgeHeight - labelHeight) / 2;
    m_statusTintLabel->setGeometry(static_cast<int>(std::lround(guideX)), static_cast<int>(std::lround(labelY)),
                                   static_cast<int>(textWidth), static_cast<int>(labelHeight));

    // Found by name among the label's siblings; an interface without such a view simply gets no
    // backing.
    if (auto *backing = m_statusTintLabel->parentWidget()->findChild<platform::ui::View *>(
            QStringLiteral("statusBacking"), Qt::FindDirectChildrenOnly)) {
        const int height = static_cast<int>(labelHeight) + kBackingPadding;
        backing->setGeometry(static_cast<int>(std::lround(guideX)) - kBackingPadding,
                             static_cast<int>(std::lround(labelY)) - kBackingPadding / 2,
                             static_cast<int>(textWidth + extra) + 2 * kBackingPadding, height);
        // Half the height gives fully round ends: a label 16 high makes a backing of 22 and a
        // radius of 11.
        backing->setCornerRadius(height / 2.0);
        // Status 0 has neither text nor extra width, so the backing disappears; status 1 keeps it
        // behind the button.
        backing->setVisible(textWidth + extra > 0);
        backing->lower();
    }

    // The button's height is derived from this value too, so it falls back to the label's top when
    // there is no icon view.
    double iconY = labelY;
    if (m_statusImageView) {
        iconY = labelY + (labelHeight - m_statusImageView->height()) - 2;
        m_statusImageView->move(static_cast<int>(std::lround(guideX + textWidth + kIconGap)),
                                static_cast<int>(std::lround(iconY)));
    }
    if (m_GPSEnableBtn) {
        // For status 1 the block is the 66 reserved for the button, so its centre is the badge's
        // centre, 90, and the button starts at 90 - 31.5 = 58.5, rounded to 59.
        const double centreX = guideX + (textWidth + extra) / 2;
        m_GPSEnableBtn->move(static_cast<int>(std::lround(centreX - m_GPSEnableBtn->width() / 2.0)),
                             static_cast<int>(std::lround(iconY - 3)));
    }
}

void GPSStatusViewManager::enableGPSBtnClicked()
{
    SettingsLink::openForPermission(DeniedPermissionTypeLocation);
}
