/*
 * Lets the user set a workout's total distance on wheels, starting from the log's value in the
 * display unit. Each turn of a wheel rewrites the distance label, and the label's text is what
 * Save reads back. Save goes straight to updateDistanceAndReturn or first through a warning, whose
 * answer comes back in alertViewDidDismissWithButtonIndex. The new value goes to the update block
 * alone; the log is read here but not written. The log, the modal flag and the block must be set
 * beforehand, as the view takes its starting value when it loads.
 */
#include "app/screenkit/widgets/UpdateDistanceView.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/widgets/DistanceWheels.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/screenkit/shell/ButtonBadge.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

#include <QLabel>

using platform::ui::BundledFont;

namespace {
constexpr double kKmPerMile = 1.609344;

platform::ui::Button *makeTextButton(QWidget *parent, const QString &title, double size)
{
    auto *button = new platform::ui::Button(parent);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(BundledFont::systemFont(size));
    button->show();
    return button;
}
} // namespace

UpdateDistanceView::UpdateDistanceView() = default;

UpdateDistanceView::~UpdateDistanceView()
{
    // The warning and the picker call this object as their delegate and may be destroyed after it,
    // so they are detached first. Both pointers are guarded and are null if the widget has already
    // gone.
    if (m_warning)
        m_warning->setDelegate(nullptr);
    if (m_distancePicker) {
        m_distancePicker->setDataSource(nullptr);
        m_distancePicker->setDelegate(nullptr);
    }
}

void UpdateDistanceView::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    QWidget *root = view();
    // The page has a Back button of its own.
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true);

    m_titleLabel = ScreenLabel::make(
        root, {.font = BundledFont::boldSystemFont(20), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_titleLabel->setText(QStringLiteral("Total Distance"));
    m_backBtn = makeTextButton(root, QStringLiteral("Back"), 16);
    QObject::connect(m_backBtn, &QAbstractButton::clicked, this, [this] { cancelEntry(); });
    m_skipBtn = makeTextButton(root, QStringLiteral("Skip"), 16);
    m_skipBtn->hide();
    m_noGpsTintLabel =
        ScreenLabel::make(root, {.font = BundledFont::systemFont(15), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_noGpsTintLabel->setText(
        QStringLiteral("No GPS distance was recorded for this workout. Enter the distance you covered."));
    m_noGpsTintLabel->hide();

    // Without a current trainer the figure is white.
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    m_distanceLabel = ScreenLabel::make(root, {.font = BundledFont::boldSystemFont(56),
                                               .colour = trainer ? trainer->highlightColor() : QColor(Qt::white),
                                               .alignment = Qt::AlignCenter,
                                               .wordWrap = true});
    m_distanceUnits =
        ScreenLabel::make(root, {.font = BundledFont::systemFont(18), .alignment = Qt::AlignCenter, .wordWrap = true});

    m_distancePicker = new platform::ui::PickerView(root);
    m_distancePicker->setAccessibleName(QStringLiteral("Distance"));
    m_distancePicker->setDataSource(this);
    m_distancePicker->setDelegate(this);
    m_distancePicker->show();

    m_saveButton = new platform::ui::Button(root);
    m_saveButton->setTitle(QStringLiteral("Save"));
    m_saveButton->setTitleFont(BundledFont::boldSystemFont(18));
    m_saveButton->show();
    QObject::connect(m_saveButton, &QAbstractButton::clicked, this, [this] { recordDistanceAndReturnWithWarning(); });

    const bool metric = UserDefaultsExtension::isUseMeters();
    const float stored = m_userWorkoutLog ? m_userWorkoutLog->distance() : 0.0f;
    // The log holds miles, so only the metric display converts: 3 miles become about 4.828 km.
    // Without a log the editor starts at 0.
    const float value = metric ? float(stored * float(kKmPerMile)) : stored;
    m_distanceUnits->setText(metric ? QStringLiteral("km") : QStringLiteral("miles"));
    m_distanceLabel->setText(DistanceWheels::labelText(value));

    const DistanceWheels::Rows rows = DistanceWheels::rowsForValue(value);
    // Component 1 is the point between the wheels and holds no digit, so the value sits in
    // components 0, 2 and 3, here as in didSelectRow.
    m_distancePicker->selectRow(rows.whole, 0, false);
    m_distancePicker->selectRow(rows.tenths, 2, false);
    m_distancePicker->selectRow(rows.hundredths, 3, false);
}

void UpdateDistanceView::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    const int width = view()->width();
    // Tops follow the height rate while most heights stay fixed; the picker's height scales too.
    // At a rate of 1.5 it runs from 375 to 645, and Save starts at 672.
    const double h = rateHeight();
    m_backBtn->setGeometry(8, int(24 * h), 64, 36);
    m_titleLabel->setGeometry(72, int(24 * h), width - 144, 36);
    m_noGpsTintLabel->setGeometry(24, int(72 * h), width - 48, 60);
    m_distanceLabel->setGeometry(20, int(140 * h), width - 40, 72);
    m_distanceUnits->setGeometry(20, int(212 * h), width - 40, 26);
    m_distancePicker->setGeometry(0, int(250 * h), width, int(180 * h));
    m_saveButton->setGeometry(40, int(448 * h), width - 80, 44);
    m_skipBtn->setGeometry(40, int(504 * h), width - 80, 36);
    ButtonBadge::setupButtonForCurrentTrainer(m_saveButton);
}

int UpdateDistanceView::numberOfComponentsInPickerView(platform::ui::PickerView &)
{
    return DistanceWheels::kComponentCount;
}

int UpdateDistanceView::numberOfRowsInComponent(platform::ui::PickerView &, int component)
{
    return DistanceWheels::rowsInComponent(component);
}

double UpdateDistanceView::widthForComponent(platform::ui::PickerView &, int component)
{
    return DistanceWheels::widthOfComponent(component);
}

QString UpdateDistanceView::titleForRow(platform::ui::PickerView &, int row, int component)
{
    return DistanceWheels::titleForRow(row, component);
}

void UpdateDistanceView::didSelectRow(platform::ui::PickerView &picker, int, int)
{
    DistanceWheels::Rows rows;
    // All three wheels are read, whichever one turned, so the label always shows the whole value
    // and not just the changed digit.
    rows.whole = picker.selectedRowInComponent(0);
    rows.tenths = picker.selectedRowInComponent(2);
    rows.hundredths = picker.selectedRowInComponent(3);
    m_distanceLabel->setText(DistanceWheels::labelText(DistanceWheels::valueForRows(rows)));
}

bool UpdateDistanceView::hasSegmentStatistics() const
{
    // One positive figure is enough; without a log there is nothing to lose and no question is
    // asked.
    return m_userWorkoutLog && (m_userWorkoutLog->jogPace() > 0 || m_userWorkoutLog->walkPace() > 0
                                || m_userWorkoutLog->jogDistance() > 0 || m_userWorkoutLog->walkDistance() > 0);
}

float UpdateDistanceView::labelValue() const
{
    bool ok = false;
    // toFloat reads the C locale, so the label must keep a point as its decimal sign: "4.83" gives
    // 4.83, while "4,83" would give 0.
    const float value = m_distanceLabel ? m_distanceLabel->text().trimmed().toFloat(&ok) : 0.0f;
    return ok ? value : 0.0f;
}

void UpdateDistanceView::recordDistanceAndReturnWithWarning()
{
    const bool freeRun = m_userWorkoutLog && m_userWorkoutLog->workoutIndex() == kFreeRunIndex;
    // A free run skips the question even when it has segment figures.
    if (freeRun || !hasSegmentStatistics()) {
        updateDistanceAndReturn(labelValue());
        return;
    }
    // A second Save while the question is open must not stack another alert.
    if (m_warning)
        return;
    m_warning = new platform::ui::AlertView(kWarningTitle, kWarningMessage, this, QStringLiteral("Cancel"),
                                            {QStringLiteral("OK")});
    m_warning->show();
}

void UpdateDistanceView::alertViewDidDismissWithButtonIndex(platform::ui::AlertView &, int buttonIndex)
{
    // Cleared first, so that Save can ask again after a Cancel.
    m_warning = nullptr;
    // Index 0 is Cancel: nothing is handed on and the editor stays open with the wheels as they
    // were.
    if (buttonIndex != 0)
        updateDistanceAndReturn(labelValue());
}

void UpdateDistanceView::cancelEntry()
{
    leave();
}

void UpdateDistanceView::updateDistanceAndReturn(float distance)
{
    // The value goes out in the unit on display, not turned back into miles, so the receiver has
    // to convert it when that is km. It is called before the page starts to close.
    if (m_distanceUpdateBlock)
        m_distanceUpdateBlock(distance);
    goToNextPage();
}

void UpdateDistanceView::goToNextPage()
{
    // Virtual, so a subclass can lead somewhere else after a save; Back calls leave directly and
    // does not pass through here.
    leave();
}

void UpdateDistanceView::leave()
{
    // The flag must match how the page was opened; when it is not modal and has no navigation
    // controller, nothing closes.
    if (m_isModal) {
        dismissViewControllerAnimated(true);
    } else if (auto *navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}
