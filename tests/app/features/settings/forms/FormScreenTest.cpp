// The form screen: its table, moving between fields, validation, the
// continue action, rollup sub-forms and the avatar picture's sheet.
#include "tests/app/features/settings/forms/FormScreenTestSupport.h"

#include "app/features/settings/forms/ButtonTableViewCell.h"
#include "app/features/settings/forms/CountryTable.h"
#include "app/features/settings/forms/CustomColoredAccessory.h"
#include "app/features/settings/forms/RollupFieldTableViewCell.h"
#include "app/features/settings/forms/SettingsHeaderTableViewCell.h"
#include "app/features/settings/forms/DateFieldTableViewCell.h"
#include "app/features/settings/forms/FormPhotoSource.h"
#include "app/features/settings/forms/FormViewController.h"
#include "app/features/settings/forms/ListFieldTableViewCell.h"
#include "app/features/settings/forms/RadioListFieldTableViewCell.h"
#include "app/features/settings/forms/SwitchFieldTableViewCell.h"
#include "app/features/settings/forms/TextFieldTableViewCell.h"
#include "app/features/settings/forms/kovaSwitch.h"

#include "app/services/coaching/TrainerManager.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/SegmentedControl.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/PressAtPlace.h"

#include <QPainter>
#include <QPushButton>
#include <QSet>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace {

using kova::test::FormWindowTest;
using platform::ui::IndexPath;

// A form screen that records what it tells itself and which rows it builds.
class RecordingFormScreen : public FormViewController
{
public:
    QStringList completed;
    QStringList actions;
    // In the order they were asked for, repeats included. Tests clear it just before a change, so
    // that what is left was built because of that change.
    QList<IndexPath> builtRows;

    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *table,
                                                       const IndexPath &indexPath) override
    {
        // Noted before the real work is passed on, so the screen still builds its rows as usual.
        builtRows << indexPath;
        return FormViewController::cellForRowAtIndexPath(table, indexPath);
    }
    // Recorded without calling the base class, as is formActionTaken below. Tests see what was
    // reported and nothing further follows from it.
    void formCompleted(const std::shared_ptr<Form> &, const QString &action) override { completed << action; }

protected:
    void formActionTaken(const QString &action) override { actions << action; }
};

// Picks and crops as the test says; counts the crop screen's dismissal.
class FakePhotoSource : public FormPhotoSource
{
public:
    bool camera = false;
    // An empty optional means no picture came back, while a held null QImage means one came back
    // that could not be read.
    std::optional<QImage> picture;
    QList<Source> asked;
    QList<QImage> cropped;
    int dismissed = 0;
    Cropped confirm;

    bool isCameraAvailable() const override { return camera; }
    void pickPhoto(Source source, platform::ui::ViewController *, Picked picked) override
    {
        asked << source;
        // Answers inside the call, so no waiting for a chooser is needed.
        picked(picture);
    }
    void cropSquare(const QImage &image, platform::ui::ViewController *, Cropped done) override
    {
        cropped << image;
        // The callback is kept and not called, so a crop does not finish by itself.
        confirm = std::move(done);
    }
    void dismissCrop() override { ++dismissed; }
};

// Puts a form screen inside a navigation controller in the test window and offers ways to find its
// rows, alerts and sheets. A test builds a form, hands it to open, and then works through real
// clicks and keys. The destructor takes down whatever a test left on screen.
class FormScreen : public FormWindowTest
{
protected:
    // Keyboard focus needs an active window, and the tests click into fields and type. EXPECT is
    // used because Google Test's ASSERT macros cannot be used in a constructor.
    FormScreen()
    {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Alerts and the shared photo source are reached through static calls, not through this
    // fixture, so one left behind would be met by the next test. The body runs before the members
    // are destroyed, so the queued work at the end still finds the screen and its navigation
    // alive.
    ~FormScreen() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        for (auto *sheet : window.findChildren<platform::ui::ActionSheet *>())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        FormPhotoSource::setShared(nullptr);
        window.setRootViewController(root);
        runQueued();
    }

    // Section 0: header, name, email, born (date), colour (list);
    // section 1: header, city, zip.
    std::shared_ptr<Form> addressForm()
    {
        // Each section starts with a header row, so its fields begin at row 1. The kinds are
        // ordered to give each neighbour pair the navigation tests need: text to text, text to
        // date, date to list, and list to text across the section end.
        auto form = std::make_shared<Form>(QStringLiteral("Profile"));
        auto personal = form->addSectionWithName(QStringLiteral("personal"));
        form->addFieldWithID(QStringLiteral("header0"), QString(), FormFieldTypeHeader, QString(), personal);
        form->addFieldWithID(QStringLiteral("name"), QStringLiteral("Name"), FormFieldTypeText, QString(), personal);
        form->addFieldWithID(QStringLiteral("email"), QStringLiteral("E-mail"), FormFieldTypeEmail, QString(), personal);
        form->addFieldWithID(QStringLiteral("born"), QStringLiteral("Birthday"), FormFieldTypeDate, QString(), personal);
        form->addListFieldWithID(QStringLiteral("colour"), QStringLiteral("Colour"),
                                 {QStringLiteral("Red"), QStringLiteral("Blue")}, QString(), personal);
        auto contact = form->addSectionWithName(QStringLiteral("contact"));
        form->addFieldWithID(QStringLiteral("header1"), QString(), FormFieldTypeHeader, QString(), contact);
        form->addFieldWithID(QStringLiteral("city"), QStringLiteral("City"), FormFieldTypeText, QString(), contact);
        form->addFieldWithID(QStringLiteral("zip"), QStringLiteral("ZIP"), FormFieldTypeZIP, QString(), contact);
        return form;
    }

    // The form is set before the screen reaches the window, so its table is there for the first
    // settle. Changes to the continue button must come after this call, because loading the screen
    // sets that text.
    void open(const std::shared_ptr<Form> &form)
    {
        screen->setForm(form);
        navigation = std::make_shared<platform::ui::NavigationController>(screen);
        window.setRootViewController(navigation);
        settle();
    }
    template<typename Cell = FieldTableViewCell>
    Cell *cell(int section, int row)
    {
        // Null when there is no cell at that place or when it is of another kind than asked for,
        // so asking for a type also checks which kind of row was built.
        return qobject_cast<Cell *>(screen->formTableView()->cellForRowAtIndexPath({section, row}));
    }
    platform::ui::TextField *editingField()
    {
        // Looks through the whole window and not just the table, so a field being edited anywhere
        // in it counts.
        for (auto *field : window.findChildren<platform::ui::TextField *>()) {
            if (field->isEditing())
                return field;
        }
        return nullptr;
    }
    // The sliding panel of a date or list row. Null for the other kinds and for a null row, so
    // callers can use the result to tell picker rows from text rows.
    std::shared_ptr<SlidingModalViewController> panelOf(FieldTableViewCell *row)
    {
        if (auto *date = qobject_cast<DateFieldTableViewCell *>(row))
            return date->dateEntryVC();
        if (auto *list = qobject_cast<ListFieldTableViewCell *>(row))
            return list->listEntryVC();
        return nullptr;
    }
    // A tap on the row's label, away from its controls.
    void tapRow(const IndexPath &path)
    {
        auto *table = screen->formTableView();
        // Row rectangles are in the table's content coordinates, while the click needs the place
        // on the widget. A row at 120 with the table scrolled by 50 is clicked around 70.
        const QRectF row = table->rectForRowAtIndexPath(path).translated(-table->contentOffset());
        QTest::mouseClick(table, Qt::LeftButton, {}, QPoint(int(row.x()) + 40, int(row.center().y())));
    }
    // Null when there is no alert and also when there are several, so a test that requires a
    // result proves at once that just one alert is up.
    platform::ui::AlertView *onlyAlert()
    {
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        return alerts.size() == 1 ? alerts.first() : nullptr;
    }
    // Same rule as onlyAlert, applied to the sheets inside this window. A dismissed sheet must be
    // gone from it before the next one can be found.
    platform::ui::ActionSheet *onlySheet()
    {
        const auto sheets = window.findChildren<platform::ui::ActionSheet *>();
        return sheets.size() == 1 ? sheets.first() : nullptr;
    }

    std::shared_ptr<RecordingFormScreen> screen = std::make_shared<RecordingFormScreen>();
    std::shared_ptr<platform::ui::NavigationController> navigation;
};

// Where Previous and Next lead from a row, by what kind of row each is.
struct NavigationCase
{
    std::string name;
    IndexPath from;
    // True presses Next, which is segment 1; false presses Previous, segment 0.
    bool forward;
    // The target is being edited, the target's panel is up, or the move ends with no row active.
    enum { Editing, PanelShown, Nothing } outcome;
    // For Nothing this is the row whose panel must stay shut, or the starting row where there is
    // no neighbour to go to.
    IndexPath target;
};

class NavigationTargets : public FormScreen, public ::testing::WithParamInterface<NavigationCase> {};

// Starts on one row by a real click, moves once and looks at where the form ended up. Text rows
// move through the bar above the keyboard and picker rows through their own panel, so both routes
// must agree on what the neighbour is.
TEST_P(NavigationTargets, LeadToTheNeighbourSkippingHeaderRows)
{
    const NavigationCase &c = GetParam();
    open(addressForm());
    FieldTableViewCell *start = cell(c.from.section, c.from.row);
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start->editField(), Qt::LeftButton);
    settle();
    if (auto panel = panelOf(start)) {
        ASSERT_TRUE(panel->isShowingModal());
        // Calls the panel's own handler with the segment's number, 1 for Next and 0 for Previous,
        // in place of a tap on its bar.
        if (auto *date = qobject_cast<DateFieldTableViewCell *>(start))
            date->dateEntryVC()->changeField(c.forward ? 1 : 0);
        else
            qobject_cast<ListFieldTableViewCell *>(start)->listEntryVC()->changeField(c.forward ? 1 : 0);
    } else {
        ASSERT_TRUE(start->editField()->isEditing());
        ASSERT_TRUE(screen->accessoryView()->isVisible()) << "the bar shows while a text row is edited";
        tapSegment(screen->accessoryView()->previousNextControl(), c.forward ? 1 : 0);
    }
    settle();
    // Fetched after the move, because finishing a text row reloads it and a cell taken earlier
    // might no longer be the one in the table.
    FieldTableViewCell *target = cell(c.target.section, c.target.row);
    switch (c.outcome) {
    case NavigationCase::Editing:
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(editingField(), target->editField());
        break;
    case NavigationCase::PanelShown:
        ASSERT_NE(target, nullptr);
        // A panel takes over from text editing, so no field may be left in edit mode beneath it.
        EXPECT_EQ(editingField(), nullptr);
        ASSERT_TRUE(panelOf(target));
        EXPECT_TRUE(panelOf(target)->isShowingModal());
        break;
    case NavigationCase::Nothing:
        EXPECT_EQ(editingField(), nullptr);
        // The screen must also forget its current row; otherwise it would still count a row as
        // active after the move had ended.
        EXPECT_EQ(screen->currentCell(), nullptr);
        if (target && panelOf(target)) {
            EXPECT_FALSE(panelOf(target)->isShowingModal()) << "moving between pickers opens none";
        }
        break;
    }
    // Whatever the outcome, a picker row that was left has to have closed its own panel.
    if (auto panel = panelOf(start)) {
        EXPECT_FALSE(panel->isShowingModal());
    }
}

// From {0, 4} the next place is {1, 0}, a header, so Next goes on to {1, 1}; Previous from there
// skips the same header back to {0, 4}. A picker opens when reached from a text row but not when
// reached from another picker. Before {0, 1} there is only a header, and after {1, 2} only the
// continue row, so both moves end there.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavigationTargets,
    ::testing::Values(
        NavigationCase{"next_text_to_text", {0, 1}, true, NavigationCase::Editing, {0, 2}},
        NavigationCase{"next_text_to_date_opens_its_panel", {0, 2}, true, NavigationCase::PanelShown, {0, 3}},
        NavigationCase{"next_date_to_list_opens_nothing", {0, 3}, true, NavigationCase::Nothing, {0, 4}},
        NavigationCase{"next_past_section_end_skips_the_header", {0, 4}, true, NavigationCase::Editing, {1, 1}},
        NavigationCase{"previous_from_row_1_to_last_row_before", {1, 1}, false, NavigationCase::PanelShown, {0, 4}},
        NavigationCase{"previous_from_first_field_finishes", {0, 1}, false, NavigationCase::Nothing, {0, 1}},
        NavigationCase{"next_from_last_field_finishes", {1, 2}, true, NavigationCase::Nothing, {1, 2}}),
    [](const ::testing::TestParamInfo<NavigationCase> &info) { return info.param.name; });

TEST_F(FormScreen, TableHasTheContinueSectionOnlyWithAButtonText)
{
    open(addressForm());
    auto *table = screen->formTableView();
    // The form's own two sections plus one for the continue button, whose default text was set on
    // loading.
    EXPECT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 50);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 52);
    // A header after the first section is 15 taller than the first one's 50, which makes room for
    // the grey gap above it.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).height(), 65);
    EXPECT_EQ(table->rectForRowAtIndexPath({2, 0}).height(), 65);
    EXPECT_EQ(screen->title(), QStringLiteral("Profile"));

    screen->setContinueButtonText(QString());
    // The new text takes effect in the table with this refresh, so the sections are counted after
    // it.
    screen->refreshDisplay();
    EXPECT_EQ(table->numberOfSections(), 2) << "no continue section";
}

// Makes two fields in different sections wrong and presses the continue button. One alert must
// name both, and the completion must not be reported.
TEST_F(FormScreen, FailedCheckNamesEveryInvalidFieldInFormOrderAndStopsContinue)
{
    auto form = addressForm();
    form->fieldWithId(QStringLiteral("email"))->setValue(QStringLiteral("no address"));
    form->fieldWithId(QStringLiteral("zip"))->setValue(QStringLiteral("ABCDE"));
    form->fieldWithId(QStringLiteral("email"))->setHasBeenTouched(true);
    form->fieldWithId(QStringLiteral("zip"))->setHasBeenTouched(true);
    open(form);
    // The continue row lies below the other sections, so it is brought into view first; the click
    // needs a row that is really on screen.
    screen->formTableView()->scrollToRowAtIndexPath({2, 0}, platform::ui::TableViewScrollPosition::Bottom, false);
    settle();
    auto *continueRow = qobject_cast<ButtonTableViewCell *>(screen->formTableView()->cellForRowAtIndexPath({2, 0}));
    ASSERT_NE(continueRow, nullptr);
    QTest::mouseClick(continueRow->button(), Qt::LeftButton);
    settle();
    platform::ui::AlertView *alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QString());
    // Labels appear in lower case, "E-mail" as 'e-mail', each on its own line and ending in a
    // space. E-mail comes before ZIP because its section comes first. The name is empty too but
    // not required, so it is not listed.
    EXPECT_EQ(alert->message(), QStringLiteral("Please correct before continuing:\n"
                                               "\nPlease enter a valid value for 'e-mail'. "
                                               "\nPlease enter a valid value for 'zip'. "));
    EXPECT_TRUE(screen->completed.isEmpty());
    // Back to the top, so that the screenshot and the label check below find the e-mail row on
    // screen.
    screen->formTableView()->setContentOffset({0, 0});
    settle();
    saveScreenshot(QStringLiteral("form-failed-check"));
    // The failure is told through the alert; the label of the invalid field keeps its normal
    // black.
    EXPECT_EQ(cell(0, 2)->fieldLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// The screen picks these labels by place, not by id: rows 2, 4, 5, 6 and 7 of the second section
// get fixed address texts, while rows 1 and 3 keep their own. A change to the order of an address
// section therefore changes which rows are relabelled.
TEST_F(FormScreen, AddressLabelsGainAndLoseTheirAsterisk)
{
    auto form = std::make_shared<Form>();
    auto first = form->addSectionWithName(QStringLiteral("first"));
    form->addFieldWithID(QStringLiteral("header0"), QString(), FormFieldTypeHeader, QString(), first);
    auto second = form->addSectionWithName(QStringLiteral("address"));
    form->addFieldWithID(QStringLiteral("header1"), QString(), FormFieldTypeHeader, QString(), second);
    // Plain names such as "Row 2" make each replaced label stand out from the ones left alone.
    for (int row = 1; row <= 7; ++row)
        form->addFieldWithID(QStringLiteral("row%1").arg(row), QStringLiteral("Row %1").arg(row), FormFieldTypeText,
                             QString(), second);
    open(form);
    screen->makeAddressFieldLabelsRequired();
    // Reads the cells anew at each call, so the same check serves before and after the asterisks
    // are removed.
    const auto labels = [this] {
        QStringList texts;
        for (int row = 1; row <= 7; ++row)
            texts << cell(1, row)->fieldLabel()->text();
        return texts;
    };
    EXPECT_EQ(labels(), QStringList({"Row 1", "Street Address 1 *", "Row 3", "City *", "State/Province *",
                                     "Postal code *", "Country *"}));
    for (int row = 1; row <= 7; ++row) {
        const QLabel *label = cell(1, row)->fieldLabel();
        // Measured while the asterisks are on, when the texts are longest. The drawn width must
        // fit the label, or the end with the asterisk would be cut off.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->text().toStdString() << " is cut";
    }
    screen->makeAddressFieldLabelsNotRequired();
    // Only the asterisks go. The address texts stay, and "Row 2" does not come back.
    EXPECT_EQ(labels(), QStringList({"Row 1", "Street Address 1", "Row 3", "City", "State/Province", "Postal code",
                                     "Country"}));
}

TEST_F(FormScreen, ContinueHandsTheButtonTitleInUpperCase)
{
    auto form = std::make_shared<Form>();
    auto section = form->addSectionWithName(QStringLiteral("only"));
    form->addFieldWithID(QStringLiteral("header"), QString(), FormFieldTypeHeader, QString(), section);
    form->addFieldWithID(QStringLiteral("name"), QStringLiteral("Name"), FormFieldTypeText, QStringLiteral("Jo"), section);
    open(form);
    // Set after open, since loading the screen would replace it with "Continue".
    screen->setContinueButtonText(QStringLiteral("Save me"));
    screen->refreshDisplay();
    // With a single form section, the continue row is the first row of section 1.
    auto *continueRow = qobject_cast<ButtonTableViewCell *>(screen->formTableView()->cellForRowAtIndexPath({1, 0}));
    ASSERT_NE(continueRow, nullptr);
    QTest::mouseClick(continueRow->button(), Qt::LeftButton);
    // Read straight after the click with no settling: both reports are made during the click, and
    // both carry the title in upper case.
    EXPECT_EQ(screen->completed, QStringList({QStringLiteral("SAVE ME")}));
    EXPECT_EQ(screen->actions, QStringList({QStringLiteral("SAVE ME")}));
    EXPECT_EQ(onlyAlert(), nullptr);
}

// Uses the list of built rows to see how much each kind of change reloads. A text change must
// touch its own row, a two-choice change none, and a radio change the whole table. The list is
// cleared before each step so the steps do not mix.
TEST_F(FormScreen, RadioReloadsTheTableTextItsOwnRowAndTwoChoiceNothing)
{
    auto form = std::make_shared<Form>();
    auto section = form->addSectionWithName(QStringLiteral("only"));
    form->addFieldWithID(QStringLiteral("header"), QString(), FormFieldTypeHeader, QString(), section);
    form->addFieldWithID(QStringLiteral("name"), QStringLiteral("Name"), FormFieldTypeText, QString(), section);
    form->addRadioFieldWithID(QStringLiteral("size"), QStringLiteral("Size"), {QStringLiteral("S"), QStringLiteral("L")},
                              {}, {}, section);
    form->addFieldWithID(QStringLiteral("gender"), QStringLiteral("Gender"), FormFieldTypeSwitch, QString(), section);
    open(form);
    // Removing the continue section leaves only section 0, so the rows expected at the end are
    // exactly the four added above.
    screen->setContinueButtonText(QString()); // after loading, which sets "Continue"
    screen->refreshDisplay();

    screen->builtRows.clear();
    QTest::mouseClick(cell(0, 1)->editField(), Qt::LeftButton);
    QTest::keyClicks(cell(0, 1)->editField(), QStringLiteral("Jo"));
    // Return ends the editing, and with it the value is stored and the row reloaded.
    QTest::keyClick(cell(0, 1)->editField(), Qt::Key_Return);
    settle();
    // Compared as a list, so a second build of the same row would fail as well.
    EXPECT_EQ(screen->builtRows, QList<IndexPath>({{0, 1}})) << "a finished text row reloads only itself";
    EXPECT_EQ(form->fieldWithId(QStringLiteral("name"))->value(), QStringLiteral("Jo"));

    screen->builtRows.clear();
    // The second button is the one that stores "Female"; the field started without a value.
    QTest::mouseClick(cell<KovaUnitTableViewCell>(0, 3)->unitSwitch()->buttonsArray().at(1), Qt::LeftButton);
    settle();
    EXPECT_TRUE(screen->builtRows.isEmpty()) << "a two-choice change reloads nothing";
    EXPECT_EQ(form->fieldWithId(QStringLiteral("gender"))->value(), QStringLiteral("Female"));

    screen->builtRows.clear();
    tapSegment(cell<RadioListFieldTableViewCell>(0, 2)->fieldSegmentedControl(), 1);
    settle();
    // Made into a set because a full reload may ask for the rows in any order or more than once;
    // what matters is that each of the four was built.
    const QSet<IndexPath> rebuilt(screen->builtRows.begin(), screen->builtRows.end());
    EXPECT_EQ(rebuilt, QSet<IndexPath>({{0, 0}, {0, 1}, {0, 2}, {0, 3}})) << "a radio change reloads every row";
    EXPECT_EQ(form->fieldWithId(QStringLiteral("size"))->value(), QStringLiteral("L"));
}

// Tapping a rollup row pushes a second form screen that shows the sub-fields. The new form has one
// section, named by the rollup's label, and holds the very same field objects, so an edit there
// changes what the rollup composes.
TEST_F(FormScreen, RollupRowOpensItsSubFieldsAsAFormOfOneSection)
{
    auto form = std::make_shared<Form>();
    auto section = form->addSectionWithName(QStringLiteral("only"));
    form->addFieldWithID(QStringLiteral("header"), QString(), FormFieldTypeHeader, QString(), section);
    auto address = form->addRollupFieldWithID(QStringLiteral("address"), QStringLiteral("Address"), section);
    address->setDisplayTemplate(QStringLiteral("street newline city"));
    auto street = form->addFieldWithID(QStringLiteral("street"), QStringLiteral("Street"), FormFieldTypeText,
                                       QStringLiteral("1 Main St"), *address);
    auto city = form->addFieldWithID(QStringLiteral("city"), QStringLiteral("City"), FormFieldTypeText,
                                     QStringLiteral("Springfield"), *address);
    open(form);
    auto *row = cell(0, 1);
    ASSERT_NE(row, nullptr);
    tapRow({0, 1});
    settle();
    // Opening the sub-form is enough to count as touching the rollup, even if nothing is changed
    // in it.
    EXPECT_TRUE(address->hasBeenTouched());
    // The first screen and the sub-form on top of it. Required by an assertion, since the last
    // controller is used next.
    ASSERT_EQ(navigation->viewControllers().size(), 2);
    auto *sub = dynamic_cast<FormViewController *>(navigation->viewControllers().last());
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->form()->sections().size(), 1);
    EXPECT_EQ(sub->form()->sectionAtIndex(0)->name(), QStringLiteral("Address"));
    // Compares pointers, so copies of the fields would fail. It also shows that no header row is
    // put in front of them.
    EXPECT_EQ(sub->form()->sectionAtIndex(0)->fields(), QList<FormFieldPtr>({street, city}));
    // The cast to the delegate base is needed because a base class pointer may differ in address
    // from the object's own, and a comparison without it would mix two types.
    EXPECT_EQ(sub->delegate().get(), static_cast<FormViewControllerDelegate *>(sub))
        << "once shown the sub-form is its own delegate";
}

// The chevron only shows that the row opens: a click on it is the row's,
// and the reader meets the row, not a nameless control.
TEST_F(FormScreen, AClickOnTheRollupChevronOpensTheRowToo)
{
    auto form = std::make_shared<Form>();
    auto section = form->addSectionWithName(QStringLiteral("only"));
    auto address = form->addRollupFieldWithID(QStringLiteral("address"), QStringLiteral("Address"), section);
    form->addFieldWithID(QStringLiteral("city"), QStringLiteral("City"), FormFieldTypeText,
                         QStringLiteral("Springfield"), *address);
    open(form);
    // This form has no header field, so the rollup is row 0.
    auto *row = qobject_cast<RollupFieldTableViewCell *>(cell(0, 0));
    ASSERT_NE(row, nullptr);
    QWidget *chevron = row->accessoryView();
    ASSERT_NE(chevron, nullptr);
    // Looks only for faults that name the chevron's class, so other findings in the window do not
    // decide this test.
    EXPECT_FALSE(
        kova::test::accessFaults(*chevron->window()).join('\n').contains(QStringLiteral("CustomColoredAccessory")));
    // A click on the window at the chevron's place, as a person's.
    ASSERT_TRUE(kova::test::pressAtItsPlace(chevron));
    // The press must push the sub-form just as a tap on the label does, which leaves two screens
    // on the stack.
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

// Goes through the sheet twice. The first time the camera is chosen on a device without one, the
// second time the library returns a picture that cannot be read. Both end in a warning, and after
// the first the row must be able to offer its sheet again.
TEST_F(FormScreen, ImageRowOffersThePhotoSheetAndWarnsWithoutACamera)
{
    auto source = std::make_shared<FakePhotoSource>();
    // Installed before the screen opens, while the local pointer stays here to read what was
    // asked. The fixture's destructor removes it again.
    FormPhotoSource::setShared(source);
    auto form = std::make_shared<Form>();
    auto section = form->addSectionWithName(QStringLiteral("only"));
    form->addFieldWithID(QStringLiteral("header"), QString(), FormFieldTypeHeader, QString(), section);
    form->addImageFieldWithID(QStringLiteral("photo"), QStringLiteral("Photo"), {QString(), QStringLiteral("img_avatar")},
                              section);
    open(form);
    const auto selectPhotoRow = [&] {
        tapRow({0, 1});
        settle();
    };
    selectPhotoRow();
    platform::ui::ActionSheet *sheet = onlySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), QString());
    // Cancel comes after the two choices at 0 and 1.
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("Take Photo"));
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), QStringLiteral("Choose from Photos"));
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), QStringLiteral("Cancel"));
    saveScreenshot(QStringLiteral("photo-sheet"));

    // The fake reports no camera, so the screen must warn instead of asking the source for a
    // picture.
    QTest::mouseClick(sheet->buttonAtIndex(0), Qt::LeftButton);
    settle();
    platform::ui::AlertView *alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Warning"));
    EXPECT_EQ(alert->message(), QStringLiteral("Your device doesn't have a camera."));
    EXPECT_TRUE(source->asked.isEmpty());
    // Taken down here, because onlyAlert gives null while two alerts are up and the second warning
    // is looked up the same way.
    alert->dismissWithClickedButtonIndex(0, false);
    settle();

    selectPhotoRow();
    // The optional holds a value, so the screen is told that a picture came back. An empty
    // optional would mean that none did, which is a different path.
    source->picture = QImage(); // a picture that could not be read
    ASSERT_NE(onlySheet(), nullptr) << "the row offers the sheet again";
    QTest::mouseClick(onlySheet()->buttonAtIndex(1), Qt::LeftButton);
    settle();
    // One entry in all: the attempt with the camera added nothing, and the library was asked once.
    EXPECT_EQ(source->asked, QList<FormPhotoSource::Source>({FormPhotoSource::Source::Library}));
    EXPECT_TRUE(source->cropped.isEmpty()) << "an unreadable picture is not cropped or sent";
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(onlyAlert()->title(), QStringLiteral("Warning"));
}

// Builds one form with all the row kinds and reads selected texts and pixels from it. Rows are
// found by position: section 0 is header, photo, name, birthday, gender and units, and section 1
// is header, country, address and expiry. The street and city belong to the rollup and take no
// rows, so a field added in between would shift the indexes below.
TEST_F(FormScreen, EveryRowKindDrawsItsLook)
{
    auto form = std::make_shared<Form>(QStringLiteral("Every kind"));
    auto personal = form->addSectionWithName(QStringLiteral("personal"));
    form->addFieldWithID(QStringLiteral("header0"), QString(), FormFieldTypeHeader, QString(), personal);
    form->addImageFieldWithID(QStringLiteral("photo"), QStringLiteral("Photo"), {QString(), QStringLiteral("img_avatar")},
                              personal);
    auto name = form->addFieldWithID(QStringLiteral("name"), QStringLiteral("Name"), FormFieldTypeText,
                                     QStringLiteral("Ann Lee"), personal);
    name->setIsRequired(true);
    form->addFieldWithID(QStringLiteral("born"), QStringLiteral("Birthday"), FormFieldTypeDate,
                         QStringLiteral("03/07/1981"), personal);
    form->addFieldWithID(QStringLiteral("gender"), QStringLiteral("Gender"), FormFieldTypeSwitch,
                         QStringLiteral("female"), personal);
    // Radio rows draw their choices as pictures on a clear control.
    const auto dot = [](bool filled) {
        QImage image(70, 29, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(116, 130, 136), 2));
        painter.setBrush(filled ? QBrush(QColor(240, 166, 51)) : QBrush(Qt::NoBrush));
        painter.drawEllipse(QPointF(35, 14.5), 9, 9);
        return image;
    };
    // One filled and one hollow picture for each choice, in two lists that run parallel to the
    // names.
    auto units = form->addRadioFieldWithID(QStringLiteral("units"), QStringLiteral("Units"),
                                           {QStringLiteral("mi"), QStringLiteral("km")}, {dot(true), dot(true)},
                                           {dot(false), dot(false)}, personal);
    // Set separately because this adder takes no starting value.
    units->setValue(QStringLiteral("km"));
    auto contact = form->addSectionWithName(QStringLiteral("contact"));
    form->addFieldWithID(QStringLiteral("header1"), QString(), FormFieldTypeHeader, QString(), contact);
    QStringList countryNames;
    // The names come from the country table itself, so the list offers exactly what that table
    // holds.
    for (const CountryTable::Country &country : CountryTable::countries())
        countryNames << country.name;
    form->addListFieldWithID(QStringLiteral("country"), QStringLiteral("Country"), countryNames,
                             QStringLiteral("Canada"), contact);
    auto address = form->addRollupFieldWithID(QStringLiteral("address"), QStringLiteral("Address"), contact);
    address->setDisplayTemplate(QStringLiteral("street newline city"));
    form->addFieldWithID(QStringLiteral("street"), QStringLiteral("Street"), FormFieldTypeText,
                         QStringLiteral("1 Main St"), *address);
    form->addFieldWithID(QStringLiteral("city"), QStringLiteral("City"), FormFieldTypeText, QStringLiteral("Springfield"),
                         *address);
    form->addFieldWithID(QStringLiteral("expiry"), QStringLiteral("Expires"), FormFieldTypeMonthYear,
                         QStringLiteral("09/2027"), contact);
    open(form);
    saveScreenshot(QStringLiteral("form-every-kind"));

    // A single picture of the window is taken once and read by the pixel checks below. Anything
    // that changes later, such as the country panel, is not in it.
    const QImage shot = window.grab().toImage();
    const auto pixelAt = [&](QWidget *widget, QPoint point) {
        // Turns a point inside a widget into window coordinates. This fits the picture as long as
        // it has one pixel for each unit of the window.
        return shot.pixelColor(widget->mapTo(&window, point));
    };
    auto *header = cell<SettingsHeaderTableViewCell>(1, 0);
    ASSERT_NE(header, nullptr);
    // The header field was added with an empty label, so this title is supplied by the screen.
    EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("Contact Information"));
    EXPECT_TRUE(header->seperatorView()->isVisible());
    EXPECT_EQ(pixelAt(header, QPoint(5, 5)), QColor(242, 242, 242)) << "the gap above the second section";
    EXPECT_EQ(cell<SettingsHeaderTableViewCell>(0, 0)->titleLabel()->text(), QStringLiteral("Personal Infotmation"));
    // The asterisk comes from the required flag; the label was given as plain "Name".
    EXPECT_EQ(cell(0, 2)->fieldLabel()->text(), QStringLiteral("Name *"));

    auto *gender = cell<KovaUnitTableViewCell>(0, 4);
    ASSERT_NE(gender, nullptr);
    platform::ui::Button *female = gender->unitSwitch()->buttonsArray().at(1);
    // The field holds "female" in lower case, so the match with the button must not depend on
    // case.
    EXPECT_TRUE(female->isSelected()) << "\"female\" chooses the second button";
    // The expected colour is asked of the current trainer, so the check holds for whichever
    // trainer is set.
    EXPECT_EQ(pixelAt(female, QPoint(4, 6)),
              TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor())
        << "the chosen button is filled with the trainer's colour";

    auto *rollup = cell<RollupFieldTableViewCell>(1, 2);
    ASSERT_NE(rollup, nullptr);
    // Composed by the template "street newline city": each value is followed by a space, and the
    // break stands between them.
    EXPECT_EQ(rollup->rollupLabel()->text(), QStringLiteral("1 Main St \nSpringfield "));
    auto *chevron = qobject_cast<CustomColoredAccessory *>(rollup->accessoryView());
    ASSERT_NE(chevron, nullptr);
    EXPECT_EQ(pixelAt(chevron, QPoint(7, 7)), QColor(250, 101, 7));

    // The country list opens on its panel.
    auto *country = cell<ListFieldTableViewCell>(1, 1);
    ASSERT_NE(country, nullptr);
    QTest::mouseClick(country->editField(), Qt::LeftButton);
    settle();
    // The panel is checked for null first, because a row that failed to open might have none to
    // ask.
    ASSERT_TRUE(country->listEntryVC() && country->listEntryVC()->isShowingModal());
    // The full country table must reach the wheel; adding or removing a country there changes this
    // number.
    EXPECT_EQ(country->listEntryVC()->values().size(), 252);
    // The field's text chose the starting row, so the wheel does not simply stand on the first
    // country.
    EXPECT_EQ(country->listEntryVC()->currentValue(), QStringLiteral("Canada"));
    saveScreenshot(QStringLiteral("country-panel"));
    // Closed and settled here, so the slide out has ended before the fixture starts taking the
    // window apart.
    country->listEntryVC()->closeView();
    settle();
}

} // namespace

