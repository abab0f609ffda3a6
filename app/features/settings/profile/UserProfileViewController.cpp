/*
 * Runs the profile form from load to save. Loading puts up a form for a blank profile, each
 * appearance then requests the real one, and an answer replaces m_userProfile and rebuilds the
 * form from it. Edits arrive through fieldChanged, which re-applies the address rule, and Save
 * hands the form to the controller, which calls back either to close the screen or to mark a
 * field. viewDidLoad has to run first, since the requests use the controller it makes without
 * testing it.
 */
#include "app/features/settings/profile/UserProfileViewController.h"

#include "app/screenkit/shell/TrainerBarColor.h"
#include "app/features/settings/forms/FieldNavigationBar.h"
#include "app/features/settings/profile/UserProfileController.h"
#include "app/features/settings/profile/UserProfileForm.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"

#include "platform/tables/TableView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Image.h"

#include <QPointer>

void UserProfileViewController::registerInStoryboard()
{
    platform::ui::StoryboardRegistry::shared().registerController(
        kStoryboard, kIdentifier, [] { return std::make_shared<UserProfileViewController>(); });
}

// Starts from an empty dictionary because displayAndRefreshProfileForm dereferences m_userProfile
// without a check.
UserProfileViewController::UserProfileViewController()
    : m_userProfile(UserProfile::userFromDictionary({}))
{
}

UserProfileViewController::~UserProfileViewController() = default;

void UserProfileViewController::viewDidLoad()
{
    FormViewController::viewDidLoad();
    setTitle(QStringLiteral("Edit Profile"));
    m_controller = std::make_shared<UserProfileController>();
    setNetworkHelper(m_controller->networkHelper());
    ViewControllerUIViewController_UI::configureCustomNavigationBackButton(this);
    // The button keeps its closure, and the closure holds the screen only weakly: it neither keeps
    // the screen alive nor calls into one that is gone.
    QPointer<UserProfileViewController> self(this);
    auto save = platform::ui::BarButtonItem::withTitle(QStringLiteral("Save"), [self] {
        if (self)
            self->saveUserData();
    });
    save->setTintColor(Qt::white);
    navigationItem().setRightBarButtonItem(save);
    if (auto *navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, false);
        navigation->navigationBar()->setTranslucent(false);
    }
    m_userProfile = UserProfile::userFromDictionary({});
    // The countries must be loaded before the form is built, since the form turns the profile's
    // country code into a name through them.
    m_countries = ProfileCountries::fromCountryTable();
    displayAndRefreshProfileForm();
    updateNavBgColor();
}

void UserProfileViewController::viewWillAppear(bool animated)
{
    FormViewController::viewWillAppear(animated);
    sendRequestForProfileInformation();
    updateNavBgColor();
}

void UserProfileViewController::viewDidAppear(bool animated)
{
    FormViewController::viewDidAppear(animated);
    updateNavBgColor();
}

void UserProfileViewController::viewWillDisappear(bool animated)
{
    // No picker panel stays over the next screen.
    doneEditing();
    FormViewController::viewWillDisappear(animated);
}

// The bar belongs to the navigation controller, not to this screen, so the colour is put on again
// at every appearance. The look starts as a copy of the global appearance, which leaves all but
// the background as it is elsewhere.
void UserProfileViewController::updateNavBgColor()
{
    auto *navigation = navigationController();
    if (!navigation)
        return;
    platform::ui::NavigationBar *bar = navigation->navigationBar();
    bar->setTranslucent(false);
    const QColor header = trainerBarColor();
    platform::ui::NavigationBarAppearance look = platform::ui::NavigationBar::globalStandardAppearance();
    const platform::ui::Image fill = ImageGlobal::imageWithColor(header, QSizeF(10, 10));
    QPixmap pixmap = QPixmap::fromImage(fill.bitmap());
    // Tells Qt how many bitmap pixels make one point: at a scale of 2, a 20-pixel bitmap counts as
    // 10 points wide.
    pixmap.setDevicePixelRatio(fill.scale());
    look.backgroundImage = pixmap;
    look.backgroundColor = header;
    bar->setStandardAppearance(look);
}

void UserProfileViewController::displayAndRefreshProfileForm()
{
    setForm(UserProfileForm::buildProfileForm(*m_userProfile, m_countries));
    setContinueButtonText(QString());
    formTableView()->setAlwaysBounceVertical(true);
    // Comes after setForm, so that the rows are read from the new form.
    formTableView()->reloadData();
}

void UserProfileViewController::sendRequestForProfileInformation()
{
    QPointer<UserProfileViewController> self(this);
    m_controller->sendRequestForProfileInformation([self](const std::shared_ptr<UserProfile> &profile) {
        // An answer without a profile leaves the present form and its values in place.
        if (!self || !profile)
            return;
        self->m_userProfile = profile;
        self->displayAndRefreshProfileForm();
    });
}

void UserProfileViewController::saveUserData()
{
    // Ends the row being edited and slides any panel away; every change is
    // already in the form (rows report each edit as it happens).
    doneEditing();
    if (!form())
        return;
    QPointer<UserProfileViewController> self(this);
    // The first callback leaves the screen, the second gets the id of the field to mark. Both can
    // run after the user has gone elsewhere, so they test the screen again, and the first also
    // tests for a navigation controller.
    m_controller->saveUserData(
        *form(), m_countries,
        [self] {
            if (self && self->navigationController())
                self->navigationController()->popViewControllerAnimated(true);
        },
        [self](const QString &fieldId) {
            if (self)
                self->markFailedField(fieldId);
        });
}

void UserProfileViewController::markFailedField(const QString &fieldId)
{
    // Beside the alert, the row to mend shows in the form's invalid colour
    // until it is edited, as the form's own checks show theirs.
    const FormFieldPtr field = form() ? form()->fieldWithId(fieldId) : nullptr;
    // An empty or unknown id marks nothing.
    if (!field)
        return;
    // The field must count as touched for its validity to show. The mark stays, so the next save
    // treats this field as one the user changed.
    field->setHasBeenTouched(true);
    field->setIsValid(false);
    formTableView()->reloadData();
}

void UserProfileViewController::fulfillAddressFieldsRequirement()
{
    if (!form())
        return;
    // The call has already changed the fields in the form; what remains is to bring the labels on
    // screen into line.
    if (UserProfileForm::fulfillAddressFieldsRequirement(*form()).required)
        makeAddressFieldLabelsRequired();
    else
        makeAddressFieldLabelsNotRequired();
}

// Runs on each edit of an address row, in both directions. With the country at "None" and the
// other rows empty, typing "Austin" as the city makes the address required, and clearing it again
// makes it optional.
void UserProfileViewController::fieldChanged(const QString &fieldId, const QString &)
{
    if (UserProfileForm::isAddressFieldId(fieldId))
        fulfillAddressFieldsRequirement();
}
