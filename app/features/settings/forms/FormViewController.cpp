/*
 * Runs a form as a table screen: it supplies the rows, follows the editing, validates and reports
 * to a delegate. Rows call back when editing starts, changes or ends; the screen writes the value
 * into the form, marks the row and moves the focus between rows. The current row, the transition
 * flag and the keyboard guard tie these callbacks together, so their order matters. A rollup row
 * opens a second screen of the same class over its subfields, and an image row starts the chain of
 * picking, cropping and uploading an avatar.
 */
#include "app/features/settings/forms/FormViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/UserNetworkHelper.h"
#include "app/screenkit/global/ActionSheet.h"
#include "app/screenkit/global/WaitView.h"
#include "app/features/settings/forms/FieldNavigationBar.h"
#include "app/features/settings/forms/FormCells.h"
#include "app/features/settings/forms/FormColors.h"
#include "app/features/settings/forms/FormPhotoSource.h"
#include "app/features/settings/forms/ListFieldTableViewCell.h"
#include "app/features/settings/forms/DateFieldTableViewCell.h"
#include "app/screenkit/shell/TableViewCellUITabeViewCell_kova.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/TextField.h"

#include <QDebug>
#include <QPainter>

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

const QString kUploadAction = QStringLiteral("uploading image");
const QString kLocation = QStringLiteral("FormViewController");

} // namespace

FormViewController::FormViewController() = default;

FormViewController::~FormViewController()
{
    // The rows and the table call back into this screen; they must not
    // outlive its parts.
    if (m_formTableView) {
        for (TableViewCell *cell : m_formTableView->visibleCells()) {
            if (auto *fieldCell = qobject_cast<FieldTableViewCell *>(cell))
                fieldCell->setDelegate(nullptr);
            if (auto *button = qobject_cast<ButtonTableViewCell *>(cell))
                button->setDelegate(nullptr);
        }
        m_formTableView->setDataSource(nullptr);
        m_formTableView->setDelegate(nullptr);
        delete m_formTableView.data();
    }
    delete m_accessoryView.data();
}

// Asks for view() first because viewDidLoad is what creates the table.
TableView *FormViewController::formTableView()
{
    view();
    return m_formTableView;
}

void FormViewController::viewDidLoad()
{
    QWidget *root = view();
    m_continueButtonText = QStringLiteral("Continue");
    m_validateOnContinue = true;
    // Takes the focus for a moment to end any editing (a desktop has no
    // keyboard to put away).
    m_hiddenTextField = new platform::ui::TextField(root);
    // The field lies outside the visible area, and NoFocus keeps clicks and the Tab key away from
    // it; setFocus() from code still works.
    m_hiddenTextField->setGeometry(-10, -10, 1, 1);
    m_hiddenTextField->setFocusPolicy(Qt::NoFocus);
    m_formTableView = new TableView(platform::ui::TableViewStyle::Plain, root);
    m_formTableView->setSeparatorColor(QColor(200, 199, 204));
    // Comes before the data source is set, so the table cannot ask for a row whose class is not
    // registered yet.
    FormCells::registerCells(*m_formTableView);
    m_formTableView->setDataSource(this);
    m_formTableView->setDelegate(this);
    setupAccessoryView();
}

void FormViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, false);
        navigation->navigationBar()->setTranslucent(false);
    }
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, FormColors::formBackground());
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    m_formTableView->setBackgroundColor(FormColors::formBackground());
    if (m_form && m_form->title())
        setTitle(*m_form->title());
    // Brings in values changed while another screen was on top, such as those behind a rollup row.
    m_formTableView->reloadData();
    // The screen becomes its own delegate on each appearance, so what it reports through
    // delegate() arrives at its own fieldChanged, formCancelled and formCompleted.
    m_delegate = std::dynamic_pointer_cast<FormViewControllerDelegate>(shared_from_this());
}

void FormViewController::viewDidLayoutSubviews()
{
    m_formTableView->setGeometry(view()->rect());
}

// The callbacks hold a bare pointer to the screen, which works because the destructor deletes the
// bar.
void FormViewController::setupAccessoryView()
{
    m_accessoryView = new FieldNavigationBar(FormColors::formBackground(), true, view());
    m_accessoryView->resize(view()->window() ? view()->window()->width() : 320, FieldNavigationBar::kHeight);
    m_accessoryView->hide();
    m_accessoryView->onChangeField = [this](int segment) { changeField(segment); };
    m_accessoryView->onDone = [this] { hideKeyboard(); };
}

void FormViewController::changeField(int segment)
{
    if (segment == 1)
        nextField(m_currentCell);
    else if (segment == 0)
        previousField(m_currentCell);
}

// --- Table ---------------------------------------------------------------

int FormViewController::formSectionCount() const
{
    return m_form ? int(m_form->sections().size()) : 0;
}

// With three form sections the indexes 0 to 2 belong to the form and 3 is the continue row.
// Without a form, section 0 already counts as the continue section; the table methods ask this
// first and so do not reach into a null m_form.
bool FormViewController::isContinueSection(int section) const
{
    return section >= formSectionCount();
}

int FormViewController::numberOfSections(TableView *)
{
    return formSectionCount() + (m_continueButtonText.isEmpty() ? 0 : 1);
}

int FormViewController::numberOfRowsInSection(TableView *, int section)
{
    if (isContinueSection(section))
        return 1;
    return int(m_form->fieldsInSection(section).size());
}

TableViewCell *FormViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    TableViewCell *cell = nullptr;
    if (isContinueSection(indexPath.section))
        cell = FormCells::continueCell(*table, indexPath, m_continueButtonText, this);
    else
        cell = FormCells::cellForField(*table, m_form->fieldAtIndexPath(indexPath.section, indexPath.row),
                                       indexPath, this, this);
    updateSeperatorForCell(cell, indexPath);
    return cell;
}

// The first row gets type 2, the last type 3 and those between type 1, so four rows get 2, 1, 1,
// 3. The first-row test wins, which gives a single row type 2.
void FormViewController::updateSeperatorForCell(TableViewCell *cell, const IndexPath &indexPath)
{
    int type = 1;
    if (indexPath.row == 0)
        type = 2;
    else if (indexPath.row == numberOfRowsInSection(m_formTableView, indexPath.section) - 1)
        type = 3;
    TableViewCellUITabeViewCell_kova::updateSeperoterInsetWithType(cell, type);
}

QString FormViewController::titleForFooterInSection(TableView *, int section)
{
    if (isContinueSection(section))
        return {};
    return m_form->sectionAtIndex(section)->footer();
}

// The continue row is row 0 of its section as well, so it is 65 high after a form section and 50
// when there is none.
double FormViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (indexPath.row == 0)
        return indexPath.section == 0 ? 50 : 65;
    return 52;
}

void FormViewController::willDisplayCell(TableView *, TableViewCell *cell, const IndexPath &indexPath)
{
    if (isContinueSection(indexPath.section)) {
        // Button and header rows are left out below because white would cover the background they
        // bring along.
        cell->setBackgroundColor(FormColors::continueBackground());
    } else if (!qobject_cast<ButtonTableViewCell *>(cell) && cell->reuseIdentifier() != QLatin1String("SettingsHeaderTableViewCell")) {
        cell->setBackgroundColor(Qt::white);
    }
    cell->textLabel()->setFont(platform::ui::BundledFont::systemFont(14));
    QPalette palette = cell->textLabel()->palette();
    palette.setColor(QPalette::WindowText, FormColors::labelColor());
    cell->textLabel()->setPalette(palette);
    if (QLabel *detail = cell->detailTextLabel()) {
        QPalette detailPalette = detail->palette();
        detailPalette.setColor(QPalette::WindowText, FormColors::valueColor());
        detail->setPalette(detailPalette);
    }
}

void FormViewController::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (isContinueSection(indexPath.section))
        return;
    const FormFieldPtr field = m_form->fieldAtIndexPath(indexPath.section, indexPath.row);
    if (field->type() == FormFieldTypeRollup) {
        // Set before the subfields open, so that markCell shows the rollup's real validity on the
        // next reload instead of treating it as untouched.
        field->setHasBeenTouched(true);
        auto subForm = std::make_shared<Form>();
        auto section = subForm->addSectionWithName(field->displayName());
        if (auto rollup = std::dynamic_pointer_cast<RollupField>(field)) {
            // The sub form is given the rollup's own field objects, so there is no step that
            // copies values back afterwards.
            for (const FormFieldPtr &subField : rollup->subFields())
                subForm->addField(subField, section);
        }
        auto screen = std::make_shared<FormViewController>();
        screen->setForm(subForm);
        screen->setDelegate(std::dynamic_pointer_cast<FormViewControllerDelegate>(shared_from_this()));
        if (auto *navigation = navigationController())
            navigation->pushViewController(screen, true);
    } else if (field->type() == FormFieldTypeImage) {
        showPhotoSheet();
    }
}

// --- Editing -------------------------------------------------------------

void FormViewController::setValue(const QString &value, const QString &fieldId)
{
    if (m_form)
        m_form->setValue(value, fieldId);
}

void FormViewController::refreshDisplay()
{
    formTableView()->reloadData();
}

void FormViewController::scrollToTablePosition(float offset)
{
    formTableView()->setContentOffset(QPointF(0, offset), true);
}

void FormViewController::hideKeyboard()
{
    // A row whose editing ends here may report to fieldFinishedEditing, which calls this method
    // again; the flag stops that nested call.
    if (m_hidingKeyboard)
        return;
    m_hidingKeyboard = true;
    // Taking the focus ends the row being edited; giving it up leaves no
    // input focused.
    m_hiddenTextField->setFocus();
    m_hiddenTextField->clearFocus();
    // Ends by hand the inputs that still count as editing after the focus has moved.
    for (auto *field : view()->findChildren<platform::ui::TextField *>()) {
        if (field->isEditing())
            field->resignFirstResponder();
    }
    m_hidingKeyboard = false;
    restoreFullsizeView();
}

// Looks at the special entry row rather than m_currentCell, which fieldFinishedEditing may have
// cleared while the keyboard was being put away.
void FormViewController::doneEditing()
{
    hideKeyboard();
    if (auto *date = qobject_cast<DateFieldTableViewCell *>(m_currentSpecialEntryCell); date && date->dateEntryVC())
        date->dateEntryVC()->hideModal();
    if (auto *list = qobject_cast<ListFieldTableViewCell *>(m_currentSpecialEntryCell); list && list->listEntryVC())
        list->listEntryVC()->hideModal();
}

void FormViewController::cancelChanges()
{
    // The list has to be closed first, since fieldFinishedEditing clears m_currentCell.
    if (auto *list = qobject_cast<ListFieldTableViewCell *>(m_currentCell); list && list->listEntryVC())
        list->listEntryVC()->hideModal();
    fieldFinishedEditing(m_currentCell);
    if (auto target = delegate())
        target->formCancelled();
}

void FormViewController::markCellValid(FieldTableViewCell *cell)
{
    if (cell)
        cell->markValid(true);
}

void FormViewController::markCellInvalid(FieldTableViewCell *cell)
{
    if (cell)
        cell->markValid(false);
}

// The row numbers are fixed positions in section 1 and have to follow the form's layout: row 2 is
// the street, row 4 the city, and row 3 is left alone. Rows the table has no cell for are skipped.
// Only the labels change, not the fields' isRequired().
void FormViewController::setAddressLabels(bool required)
{
    static const int rows[] = {2, 4, 5, 6, 7};
    static const char *names[] = {"Street Address 1", "City", "State/Province", "Postal code", "Country"};
    for (int i = 0; i < 5; ++i) {
        auto *cell = qobject_cast<FieldTableViewCell *>(formTableView()->cellForRowAtIndexPath({1, rows[i]}));
        if (!cell)
            continue;
        const QString name = QString::fromLatin1(names[i]);
        cell->setFieldName(name, required);
    }
}

void FormViewController::makeAddressFieldLabelsRequired()
{
    setAddressLabels(true);
}

void FormViewController::makeAddressFieldLabelsNotRequired()
{
    setAddressLabels(false);
}

// Ends a move begun by moveFocus by clearing the transition flag. Scrolling stays off from here
// until fieldFinishedEditing runs outside a transition.
void FormViewController::fieldBeganEditing(FieldTableViewCell *cell)
{
    m_currentCell = cell;
    m_inTransition = false;
    if (auto *input = cell->editField(); input && cell->hasEditView())
        input->setInputAccessoryView(m_accessoryView);
    layoutViewToAccommodateKeyboard(cell);
    m_formTableView->setScrollEnabled(false);
}

void FormViewController::fieldWillBeginSpecialEditing(FieldTableViewCell *cell)
{
    m_currentCell = cell;
    m_currentSpecialEntryCell = cell;
    m_inTransition = false;
    layoutViewToAccommodateSpecialEntry(cell);
    hideKeyboard();
    // Comes after hideKeyboard, since a text row that ends there may reach fieldFinishedEditing,
    // which turns scrolling on again.
    m_formTableView->setScrollEnabled(false);
}

// Takes the value from the row into the form and then judges it. The order counts: validate()
// reads the stored text, so it has to run after setValue, and the delegate is told last, when
// value and mark agree. A row whose id is not in the form is ignored.
void FormViewController::fieldValueDidChange(FieldTableViewCell *cell)
{
    const FormFieldPtr field = m_form ? m_form->fieldWithId(cell->fieldId()) : nullptr;
    if (!field)
        return;
    field->setHasBeenTouched(true);
    m_form->setValue(cell->fieldValue(), cell->fieldId());
    if (field->validate())
        markCellValid(cell);
    else
        markCellInvalid(cell);
    // The images of a radio row are chosen by value while it is configured, so a new choice needs
    // a reload to show.
    if (field->type() == FormFieldTypeRadio)
        m_formTableView->reloadData();
    if (auto target = delegate())
        target->fieldChanged(field->fieldId(), field->value());
    m_currentCell = cell;
}

void FormViewController::fieldFinishedEditing(FieldTableViewCell *cell)
{
    // During a move from one text row to another, the keyboard and the scroll lock are left as
    // they are for the next row, whose fieldBeganEditing ends the transition.
    if (!m_inTransition) {
        hideKeyboard();
        m_formTableView->setScrollEnabled(true);
    }
    m_currentCell = nullptr;
    if (!cell)
        return;
    const IndexPath path = cell->idxPath();
    // The block carries a copy of the path and a weak table instead of the row. Should the table
    // be gone or have fewer rows by the time it runs, nothing is reloaded.
    QPointer<TableView> table = m_formTableView;
    platform::Dispatch::runOnMainThread([table, path] {
        if (table && path.section < table->numberOfSections() && path.row < table->numberOfRowsInSection(path.section))
            table->reloadRowsAtIndexPaths({path});
    });
}

void FormViewController::nextField(FieldTableViewCell *cell)
{
    moveFocus(cell, true);
}

void FormViewController::previousField(FieldTableViewCell *cell)
{
    moveFocus(cell, false);
}

// Finds the neighbouring row and hands the editing over. Crossing into the next section lands on
// row 1, and going back stops short of row 0 in the same section. With sections of 4 and 3 rows,
// forward from row 3 of section 0 leads to row 1 of section 1, and back from there to row 3 of
// section 0. Back from row 1 of section 0 finds no target, which ends the editing. The continue
// row is never a target.
void FormViewController::moveFocus(FieldTableViewCell *from, bool forward)
{
    FieldTableViewCell *current = m_currentCell ? m_currentCell.data() : from;
    m_inTransition = false;
    if (!current)
        return;
    const IndexPath at = current->idxPath();
    std::optional<IndexPath> target;
    if (forward) {
        if (at.row + 1 < numberOfRowsInSection(m_formTableView, at.section))
            target = IndexPath{at.section, at.row + 1};
        else if (at.section + 1 < formSectionCount() && numberOfRowsInSection(m_formTableView, at.section + 1) > 1)
            target = IndexPath{at.section + 1, 1};
    } else if (at.row > 1) {
        target = IndexPath{at.section, at.row - 1};
    } else if (at.section > 0) {
        const int rows = numberOfRowsInSection(m_formTableView, at.section - 1);
        if (rows > 0)
            target = IndexPath{at.section - 1, rows - 1};
    }
    if (!target) {
        fieldFinishedEditing(current);
        return;
    }
    // Going back, a target without a cell is scrolled into view first, so that the lookup below
    // can find it.
    if (!forward && !m_formTableView->cellForRowAtIndexPath(*target))
        m_formTableView->scrollToRowAtIndexPath(*target, platform::ui::TableViewScrollPosition::Top, false);
    auto *next = qobject_cast<FieldTableViewCell *>(m_formTableView->cellForRowAtIndexPath(*target));
    const bool fromText = current->hasEditView();
    const bool fromPicker = current->hasSpecialEditView();
    const bool toText = next && next->hasEditView();
    const bool toPicker = next && next->hasSpecialEditView();
    if (fromText && toText) {
        // Has to be set before the focus moves, because the old row reports its end during that
        // move and would otherwise put the keyboard away.
        m_inTransition = true;
        next->editField()->setFocus();
    } else if ((fromText && toPicker) || (fromPicker && toText)) {
        // Between a text row and a picker the old row is finished completely first, as the two use
        // different ways of entry.
        fieldFinishedEditing(current);
        next->editField()->setFocus();
    } else {
        // From one picker to another, or to a row that cannot be edited, the editing just ends.
        fieldFinishedEditing(current);
    }
}

// Editing is ended first, so that a row still being edited can hand in its value before the form
// is checked. The delegate gets the button's title in capitals as the action, "CONTINUE" for
// "Continue". With validation on, a failed check stops here and formActionTaken runs only after a
// pass.
void FormViewController::buttonWasClicked(ButtonTableViewCell *cell)
{
    hideKeyboard();
    const QString action = cell->button()->currentTitle().toUpper();
    if (m_validateOnContinue) {
        if (!validateForm())
            return;
        if (auto target = delegate())
            target->formCompleted(m_form, action);
        formActionTaken(action);
        return;
    }
    if (auto target = delegate())
        target->formCompleted(m_form, action);
}

void FormViewController::fieldChanged(const QString &fieldId, const QString &value)
{
    auto target = delegate();
    // Since viewWillAppear makes the screen its own delegate, passing the call on without this
    // comparison would recurse without end.
    if (target && target.get() != static_cast<FormViewControllerDelegate *>(this))
        target->fieldChanged(fieldId, value);
}

void FormViewController::formCancelled()
{
    if (auto *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    refreshDisplay();
}

void FormViewController::formCompleted(const std::shared_ptr<Form> &, const QString &)
{
    if (auto *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    refreshDisplay();
}

// Checks every field instead of stopping at the first failure, so one alert names them all: a bad
// Email and a bad City add a line each, in lower case. Without a form the answer is true.
bool FormViewController::validateForm()
{
    QString message = QStringLiteral("Please correct before continuing:\n");
    bool valid = true;
    const auto check = [&](FormField &field) {
        if (!field.validate()) {
            valid = false;
            message += QStringLiteral("\nPlease enter a valid value for '%1'. ").arg(field.displayName().toLower());
        }
    };
    if (m_form) {
        for (const FormSectionPtr &section : m_form->sections()) {
            for (const FormFieldPtr &field : section->fields()) {
                // A rollup is checked through its subfields, so the message names the entry to
                // correct and not the group.
                if (auto rollup = std::dynamic_pointer_cast<RollupField>(field)) {
                    for (const FormFieldPtr &subField : rollup->subFields())
                        check(*subField);
                } else {
                    check(*field);
                }
            }
        }
    }
    if (!valid)
        GlobalAlerts::alertWithTitle(QString(), message);
    return valid;
}

// --- Photo ---------------------------------------------------------------

void FormViewController::showPhotoSheet()
{
    auto *sheet = new ActionSheet(QString(), QStringLiteral("Cancel"), QString(),
                                  {QStringLiteral("Take Photo"), QStringLiteral("Choose from Photos")});
    QPointer<FormViewController> self(this);
    sheet->showInView(view(), [self](ActionSheet &shown, int index) {
        if (!self || index == shown.cancelButtonIndex())
            return;
        // The choice is matched by title, so the order of the buttons does not matter, but these
        // texts have to equal the ones given to the sheet.
        const QString title = shown.buttonTitleAtIndex(index);
        if (title == QLatin1String("Take Photo"))
            self->choosePhoto(true);
        else if (title == QLatin1String("Choose from Photos"))
            self->choosePhoto(false);
    });
}

void FormViewController::choosePhoto(bool camera)
{
    const auto source = FormPhotoSource::shared();
    // Without a registered source the camera choice gives the same alert as a device without a
    // camera, while the library choice is only logged.
    if (camera && (!source || !source->isCameraAvailable())) {
        GlobalAlerts::alertWithTitle(QStringLiteral("Warning"), QStringLiteral("Your device doesn't have a camera."));
        return;
    }
    if (!source) {
        qWarning() << "FormViewController: no photo source is registered";
        return;
    }
    QPointer<FormViewController> self(this);
    source->pickPhoto(camera ? FormPhotoSource::Source::Camera : FormPhotoSource::Source::Library, this,
                      [self, source, camera](const std::optional<QImage> &picture) {
                          if (!self || !picture)
                              return;
                          if (picture->isNull()) {
                              // The camera is looked for once its screen is open;
                              // one that found none tells so as the sheet's choice would.
                              GlobalAlerts::alertWithTitle(QStringLiteral("Warning"),
                                                           camera && !source->isCameraAvailable()
                                                               ? QStringLiteral("Your device doesn't have a camera.")
                                                               : QStringLiteral("This picture cannot be read."));
                              return;
                          }
                          source->cropSquare(*picture, self, [self](const QImage &square) {
                              if (self)
                                  self->cropDidCropToImage(square);
                          });
                      });
}

// Stretches the image to exactly the given size, so the proportions hold only when both have the
// same shape, as with a square crop. The fill is needed because a new QImage starts with undefined
// pixels, which would show through transparent parts.
QImage FormViewController::imageWithImage(const QImage &image, const QSize &size)
{
    QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return scaled;
}

void FormViewController::cropDidCropToImage(const QImage &image)
{
    // A null crop stays null; scaling it would give a blank picture that passes the null check
    // before the upload.
    m_imageView = image.isNull() ? QImage() : imageWithImage(image, QSize(kAvatarSize, kAvatarSize));
    uploadPictureToServer();
}

// The checks that can return early come before the wait view is shown, so none of them leaves it
// on screen. Both callbacks hide it before anything else.
void FormViewController::uploadPictureToServer()
{
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(QStringLiteral("Connection Problem"),
                               QStringLiteral("Cannot load profile. Please check your internet connection and try again."));
        return;
    }
    // A picture that cannot be read is never sent.
    if (m_imageView.isNull()) {
        GlobalAlerts::alertWithTitle(QStringLiteral("Warning"), QStringLiteral("This picture cannot be read."));
        return;
    }
    if (!m_networkHelper) {
        qWarning() << "FormViewController: no network helper to upload the avatar with";
        return;
    }
    WaitView::showWithCustomText(QStringLiteral("Uploading image..."));
    QPointer<FormViewController> self(this);
    m_networkHelper->uploadUserAvatar(
        m_imageView, {},
        [self](const QVariant &answer) {
            WaitView::hide();
            if (!Global::isServiceSuccess(answer)) {
                // The service refused: the crop stays for another try.
                GlobalAlerts::alertAndLogFailureForServiceAction(kUploadAction, kLocation, false);
                return;
            }
            // The user is requested again now that the avatar has changed; an error of that
            // request is ignored, as the upload itself has succeeded.
            LoginManager::sharedInstance().getLoggedInUser([](const std::optional<platform::Error> &) {});
            // The crop screen is closed only after a successful upload, so a failure leaves it
            // open with the picture.
            if (const auto source = FormPhotoSource::shared())
                source->dismissCrop();
        },
        [self](const platform::Error &error) {
            WaitView::hide();
            // Domain and code are compared together, since a code has meaning only within its
            // domain. A picture that cannot be encoded is reported as unreadable and not as a
            // failure of the service.
            if (error.domain == UserNetworkHelper::kErrorDomain
                && error.code == UserNetworkHelper::ImageNotEncodable) {
                GlobalAlerts::alertWithTitle(QStringLiteral("Warning"), QStringLiteral("This picture cannot be read."));
                return;
            }
            GlobalAlerts::alertAndLogFailureForServiceAction(kUploadAction, kLocation, true);
        });
}
