/*
 * Edits the stored body weight with three digit wheels and a number label, whose text is the
 * working value until Save. Loading builds the widgets, chooses the bar for the mode, then fills
 * the label and the wheels from storage. A wheel turn rewrites the label, and saving turns the
 * label's text back into pounds before the screen goes. The mode has to be set before the view
 * loads, because setType() stores the number without refreshing anything. The navigation
 * controller seen on appearing is kept for the moment of disappearing.
 */
#include "app/features/settings/options/EditWeightViewcontroller.h"

#include "app/screenkit/shell/ArtBehindText.h"

#include "app/screenkit/shell/ViewControllerSignIn.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"
#include "app/features/settings/options/WeightText.h"
#include "app/screenkit/shell/ButtonBadge.h"
#include "app/screenkit/shell/NavigationBarAppearance.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"

#include <QPixmap>

using platform::ui::BundledFont;

namespace {

// Returns an empty pixmap when the picture can't be found, which updateCustomNavigationBar() takes
// as the sign to show the word "Back" instead.
QPixmap backArrow()
{
    const platform::ui::Image image = platform::ui::Image::named(QStringLiteral("icBack.png"));
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image.bitmap());
    // Without the ratio Qt would count each bitmap pixel as one logical pixel: at a scale of 2, a
    // 48-pixel bitmap would be drawn 48 wide instead of 24.
    pixmap.setDevicePixelRatio(image.scale());
    return pixmap;
}

} // namespace

// The picker is a child of the root view and holds this object as its data source and delegate, so
// both are cleared before this object goes. The QPointer reads null if the view was never loaded
// or the picker is already deleted.
EditWeightViewcontroller::~EditWeightViewcontroller()
{
    if (m_weightPickerView) {
        m_weightPickerView->setDataSource(nullptr);
        m_weightPickerView->setDelegate(nullptr);
    }
}

void EditWeightViewcontroller::registerInStoryboard()
{
    // The factory makes a fresh controller for each request, so no edit in progress is shared
    // between two showings.
    platform::ui::StoryboardRegistry::shared().registerController(
        kStoryboard, kIdentifier, [] { return std::make_shared<EditWeightViewcontroller>(Onboarding); });
}

QPushButton *EditWeightViewcontroller::backButton() const
{
    return m_customNavgationbar ? m_customNavgationbar->leftButton() : nullptr;
}

void EditWeightViewcontroller::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    bgImageView();
    QWidget *root = view();
    const auto trainer = TrainerManager::sharedManager().currentTrainer();

    // The bar is made in every mode, even where it stays hidden, because the layout code places it
    // without a null check.
    m_customNavgationbar = new platform::ui::NavigationBar(root);
    m_customNavgationbar->setObjectName(QStringLiteral("customNavgationbar"));
    m_ownBarItem.setTitle(QStringLiteral("Edit Your Weight"));
    m_customNavgationbar->setItems({&m_ownBarItem});

    m_onboardTintLabel =
        ScreenLabel::make(root, {.font = BundledFont::systemFont(15), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_onboardTintLabel->setText(QStringLiteral(
        "Your weight helps us work out the calories you burn on every run. You can change it any time in Settings."));
    m_settingsTintLabel =
        ScreenLabel::make(root, {.font = BundledFont::systemFont(15), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_settingsTintLabel->setText(
        QStringLiteral("Your weight is used to work out the calories you burn in each workout."));

    // The figure in the highlight, paled where it must be to read on the
    // art (large type: 3:1, with room for its anti-aliased edges).
    m_weightNumberLabel = ScreenLabel::make(
        root, {.font = BundledFont::boldSystemFont(56),
               .colour = trainer ? ArtBehindText::readableOnArt(trainer->highlightColor(), 3.5) : QColor(Qt::white),
               .alignment = Qt::AlignCenter,
               .wordWrap = true,
               .objectName = QStringLiteral("weightNumberLabel")});
    m_unitTextLabel = ScreenLabel::make(root, {.font = BundledFont::systemFont(18),
                                               .alignment = Qt::AlignCenter,
                                               .wordWrap = true,
                                               .objectName = QStringLiteral("unitTextLabel")});
    // Pounds are the starting text; the check at the end of this method replaces them with "kg"
    // when the metric setting is on.
    m_unitTextLabel->setText(QStringLiteral("lbs"));

    m_weightPickerView = new platform::ui::PickerView(root);
    m_weightPickerView->setObjectName(QStringLiteral("weightPickerView"));
    m_weightPickerView->setAccessibleName(QStringLiteral("Weight"));
    m_weightPickerView->setDataSource(this);
    m_weightPickerView->setDelegate(this);
    m_weightPickerView->show();

    m_saveBtn = new platform::ui::Button(root);
    m_saveBtn->setObjectName(QStringLiteral("saveBtn"));
    m_saveBtn->setTitle(QStringLiteral("Save"));
    m_saveBtn->setTitleFont(BundledFont::boldSystemFont(18));
    m_saveBtn->show();
    connect(m_saveBtn, &QAbstractButton::clicked, this, [this] { saveButtonClicked(); });

    // Both updates use the bar, labels and picker without null checks, so they come after all of
    // these have been made.
    updateCustomNavigationBar();
    updateUIForType(m_type);
    if (UserDefaultsExtension::isUseMeters())
        m_unitTextLabel->setText(QStringLiteral("kg"));
}

// Goes by m_type, through usesOwnBar(), and sets both the item and the visibility in each branch,
// so it can be called again after the mode has changed.
void EditWeightViewcontroller::updateCustomNavigationBar()
{
    if (usesOwnBar()) {
        NavigationBarAppearance::setTranslucentAppearance(m_customNavgationbar);
        const QPixmap arrow = backArrow();
        // One action serves both the bar item and the bar's own back action, so either way out
        // ends in back().
        auto action = [this] { back(); };
        auto backItem = arrow.isNull() ? platform::ui::BarButtonItem::withTitle(QStringLiteral("Back"), action)
                                       : platform::ui::BarButtonItem::withImage(arrow, action);
        // The picture alone shows what it does; screen readers get the name.
        backItem->setProperty("accessibleName", QStringLiteral("Back"));
        m_ownBarItem.setLeftBarButtonItem(backItem);
        m_customNavgationbar->setBackAction(action);
        m_customNavgationbar->show();
    } else {
        m_ownBarItem.setLeftBarButtonItem(nullptr);
        m_customNavgationbar->hide();
    }
}

// Goes by its argument, not by m_type. Any value other than Settings or Statistics counts as
// onboarding, which agrees with usesOwnBar(). It also reads the stored weight again, so calling it
// discards a number that has been dialled but not saved.
void EditWeightViewcontroller::updateUIForType(int type)
{
    const bool onboarding = !(type == Settings || type == Statistics);
    m_onboardTintLabel->setVisible(onboarding);
    m_settingsTintLabel->setVisible(!onboarding);
    if (onboarding) {
        auto skipItem = platform::ui::BarButtonItem::withTitle(QStringLiteral("Skip"), [this] { skip(); });
        skipItem->setTitleFont(BundledFont::systemFont(16), platform::ui::BarButtonItem::State::Normal);
        // Skip goes on the navigation controller's item, not on m_ownBarItem, because the screen's
        // own bar is hidden in onboarding.
        navigationItem().setRightBarButtonItem(skipItem);
    }

    const long number =
        WeightText::displayNumber(kovaUserDefaultStorage::userWeight(), UserDefaultsExtension::isUseMeters());
    m_weightNumberLabel->setText(QString::number(number));
    // The wheels are set from the same rounded number as the label, so the two start out in
    // agreement.
    const auto digits = WeightText::wheelDigits(number);
    for (int component = 0; component < 3; ++component)
        m_weightPickerView->selectRow(digits[component], component, true);
}

void EditWeightViewcontroller::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    auto *navigation = navigationController();
    // Held in a QPointer, so it reads null in viewWillDisappear() if the controller has been
    // destroyed in the meantime.
    m_navigation = navigation;
    if (usesOwnBar()) {
        if (navigation)
            navigation->setNavigationBarHidden(true, animated);
    } else {
        ViewControllerSignIn::setupTranslucentNavigationBar(this);
        setTitle(QStringLiteral("Edit Your Weight"));
    }
}

// Onboarding needs nothing restored here, since viewWillAppear() hides the navigation bar only for
// the two modes with a bar of their own.
void EditWeightViewcontroller::viewWillDisappear(bool animated)
{
    // Only the settings get their bar back; the statistics screen runs
    // without one.
    // A popped screen has left the stack by now: the controller it appeared
    // in is the one whose bar comes back.
    if (m_type == Settings && m_navigation)
        m_navigation->setNavigationBarHidden(false, animated);
    KovaTrainerBackgroundViewController::viewWillDisappear(animated);
}

// Vertical positions scale with rateHeight(), while the heights stay fixed except for the
// picker's. At a factor of 1 the number spans 150 to 222, the unit 222 to 248, the picker 258 to
// 438 and the button 460 to 504. Both hint labels share one frame, as just one of them is visible
// at a time.
void EditWeightViewcontroller::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    const int width = view()->width();
    const double h = rateHeight();
    m_customNavgationbar->setGeometry(0, int(m_navBarTop), width, platform::ui::NavigationBar::kHeight);
    // Keeps the bar above the sibling widgets made after it, which would otherwise lie over it and
    // take its clicks.
    m_customNavgationbar->raise();
    m_onboardTintLabel->setGeometry(24, int(72 * h), width - 48, 64);
    m_settingsTintLabel->setGeometry(24, int(72 * h), width - 48, 64);
    m_weightNumberLabel->setGeometry(20, int(150 * h), width - 40, 72);
    m_unitTextLabel->setGeometry(20, int(222 * h), width - 40, 26);
    m_weightPickerView->setGeometry(40, int(258 * h), width - 80, int(180 * h));
    m_saveBtn->setGeometry(40, int(460 * h), width - 80, 44);
    ButtonBadge::setupButtonForCurrentTrainer(m_saveBtn);
}

int EditWeightViewcontroller::numberOfComponentsInPickerView(platform::ui::PickerView &)
{
    return 3;
}

// Ten rows on each wheel, with the row index as the digit itself: titleForRow() prints it and
// didSelectRow() passes it on unchanged.
int EditWeightViewcontroller::numberOfRowsInComponent(platform::ui::PickerView &, int)
{
    return 10;
}

QString EditWeightViewcontroller::titleForRow(platform::ui::PickerView &, int row, int)
{
    return QString::number(row);
}

// Starts from the label's number and replaces the digit of the turned wheel, so the other two
// wheels need not be read.
void EditWeightViewcontroller::didSelectRow(platform::ui::PickerView &, int row, int component)
{
    const long current = m_weightNumberLabel->text().toLong();
    m_weightNumberLabel->setText(QString::number(WeightText::numberAfterWheel(current, component, row)));
}

// Stores what the label shows even if no wheel was turned. The unit setting tells whether the
// number is converted from kilograms, so it has to match the unit the number was displayed in.
// Storing comes before leave(), which takes the screen down.
void EditWeightViewcontroller::saveButtonClicked()
{
    const double number = m_weightNumberLabel->text().toDouble();
    kovaUserDefaultStorage::updateUserWeight(WeightText::poundsForNumber(number, UserDefaultsExtension::isUseMeters()));
    leave();
}

// Does nothing when the screen is not inside a navigation controller.
void EditWeightViewcontroller::back()
{
    if (auto *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void EditWeightViewcontroller::skip()
{
    dismissViewControllerAnimated(true);
}

// Undoes the way the screen was shown: a pushed one is popped, a presented one is dismissed.
void EditWeightViewcontroller::leave()
{
    if (usesOwnBar())
        back();
    else
        dismissViewControllerAnimated(true);
}
