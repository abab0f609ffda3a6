// The form's rows: what each kind shows for its field, what it reports to
// the form screen, the pill switch and the rollup chevron.
#include "tests/app/features/settings/forms/FormScreenTestSupport.h"

#include "app/features/settings/forms/CustomColoredAccessory.h"
#include "app/features/settings/forms/DateFieldTableViewCell.h"
#include "app/features/settings/forms/Form.h"
#include "app/features/settings/forms/FormCells.h"
#include "app/features/settings/forms/ListFieldTableViewCell.h"
#include "app/features/settings/forms/RadioListFieldTableViewCell.h"
#include "app/features/settings/forms/SwitchFieldTableViewCell.h"
#include "app/features/settings/forms/TextFieldTableViewCell.h"
#include "app/features/settings/forms/kovaSwitch.h"

#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/views/Button.h"
#include "platform/views/DatePicker.h"
#include "platform/views/Switch.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>

namespace {

using kova::test::FormWindowTest;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

// What the rows tell the form screen, by field id.
struct CellEventLog : FieldTableViewCellDelegate
{
    // One entry per call, in call order. The tests mostly compare the whole list, so an extra,
    // missing or swapped report fails. Only a change also records the value, as the row holds it
    // at the time of the call.
    QStringList events;
    void fieldBeganEditing(FieldTableViewCell *cell) override { events << "began " + cell->fieldId(); }
    void fieldWillBeginSpecialEditing(FieldTableViewCell *cell) override { events << "special " + cell->fieldId(); }
    void fieldValueDidChange(FieldTableViewCell *cell) override
    {
        events << "changed " + cell->fieldId() + '=' + cell->fieldValue();
    }
    void fieldFinishedEditing(FieldTableViewCell *cell) override { events << "finished " + cell->fieldId(); }
    void nextField(FieldTableViewCell *cell) override { events << "next " + cell->fieldId(); }
    void previousField(FieldTableViewCell *cell) override { events << "previous " + cell->fieldId(); }
};

// A table of one form section's rows, configured the way the form screen does.
class FieldCells : public FormWindowTest, public platform::ui::TableViewDataSource
{
protected:
    // The section is made and the cell kinds are registered before the data source is set, because
    // from then on the table may ask this object for rows.
    FieldCells()
    {
        section = form.addSectionWithName(QStringLiteral("main"));
        table = new TableView(platform::ui::TableViewStyle::Plain, root->view());
        table->setGeometry(0, 0, 320, 568);
        table->setAccessibleName(QStringLiteral("Form rows"));
        table->setRowHeight(52);
        FormCells::registerCells(*table);
        table->setDataSource(this);
        table->show();
    }
    // The table is parented to the root view and is not deleted here, so it must stop asking this
    // object for rows before the form and section go away.
    ~FieldCells() override { table->setDataSource(nullptr); }

    int numberOfRowsInSection(TableView *, int) override { return int(section->fields().size()); }
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &path) override
    {
        // Rows come from the same factory the tests are checking, and they all report to the one
        // log.
        return FormCells::cellForField(*tableView, form.fieldAtIndexPath(path.section, path.row), path, &log,
                                       nullptr);
    }

    // Reloads first, so that changes made to the form since the last call reach the row. The
    // result is null when the row is of another class, which is why the tests check it. A later
    // call may hand the same cell out for another field, so a pointer describes its field only
    // until the next reload.
    template<typename Cell>
    Cell *cellAt(int row)
    {
        table->reloadData();
        runQueued();
        return qobject_cast<Cell *>(table->cellForRowAtIndexPath({0, row}));
    }
    // Uses the id as the visible name too, which is why the label tests pass "Email" as an id. The
    // returned field can still be changed before cellAt configures a row from it.
    FormFieldPtr add(const QString &id, int type, const QString &value = {})
    {
        return form.addFieldWithID(id, id, type, value, section);
    }

    CellEventLog log;
    Form form;
    FormSectionPtr section;
    TableView *table = nullptr;
};

TEST_F(FieldCells, TextRowStopsAtMaxLengthButDeletesAndTakesAPasteIntoAShorterText)
{
    // Three characters with a limit of three: the row starts out full.
    add(QStringLiteral("code"), FormFieldTypeText, QStringLiteral("abc"))->setMaxLength(3);
    auto *cell = cellAt<TextFieldTableViewCell>(0);
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->fieldTextField(), Qt::LeftButton);
    // Puts the caret after the text without selecting it; with a selection, the typed letter would
    // replace text instead of adding to it.
    cell->fieldTextField()->end(false);
    QTest::keyClicks(cell->fieldTextField(), QStringLiteral("d"));
    EXPECT_EQ(cell->fieldTextField()->text(), QStringLiteral("abc")) << "full: typing is refused";
    QTest::keyClick(cell->fieldTextField(), Qt::Key_Backspace);
    EXPECT_EQ(cell->fieldTextField()->text(), QStringLiteral("ab"));
    // Empties the field, so that the text stands at 0 of 3 when the five pasted characters arrive.
    cell->fieldTextField()->selectAll();
    QTest::keyClick(cell->fieldTextField(), Qt::Key_Backspace);
    QApplication::clipboard()->setText(QStringLiteral("12345"));
    QTest::keySequence(cell->fieldTextField(), QKeySequence::Paste);
    EXPECT_EQ(cell->fieldTextField()->text(), QStringLiteral("12345")) << "a paste into a shorter text is whole";
    QTest::keyClick(cell->fieldTextField(), Qt::Key_Return);
    // The refused key, the deletions and the paste leave no entries of their own. The value is
    // reported once, after Return and before the finish.
    EXPECT_EQ(log.events, QStringList({QStringLiteral("began code"), QStringLiteral("changed code=12345"),
                                       QStringLiteral("finished code")}));
}

struct LabelCase
{
    std::string name;
    int type;
    bool required;
    QString label;
};

class FieldLabels : public FieldCells, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(FieldLabels, RequiredNamesGetAnAsteriskExceptThePicture)
{
    auto field = add(QStringLiteral("Email"), GetParam().type);
    field->setIsRequired(GetParam().required);
    // Fetched as the base class, because the cases cover several kinds of row.
    auto *cell = cellAt<FieldTableViewCell>(0);
    ASSERT_NE(cell, nullptr);
    // The two-choice row shows its name in the table cell's own text label, the other kinds in the
    // field label.
    const QString shown = GetParam().type == FormFieldTypeSwitch ? cell->textLabel()->text() : cell->fieldLabel()->text();
    EXPECT_EQ(shown, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldLabels,
    ::testing::Values(LabelCase{"required_text", FormFieldTypeEmail, true, "Email *"},
                      LabelCase{"optional_text", FormFieldTypeEmail, false, "Email"},
                      LabelCase{"required_date", FormFieldTypeDate, true, "Email *"},
                      LabelCase{"required_two_choice", FormFieldTypeSwitch, true, "Email *"},
                      LabelCase{"required_image_never", FormFieldTypeImage, true, "Email"}),
    [](const ::testing::TestParamInfo<LabelCase> &info) { return info.param.name; });

struct KeyboardCase
{
    std::string name;
    int type;
    platform::ui::TextField::KeyboardType keyboard;
    platform::ui::TextField::Capitalization capitals;
    bool correction;
};

class KeyboardSettings : public ::testing::TestWithParam<KeyboardCase> {};

TEST_P(KeyboardSettings, FollowTheFieldKind)
{
    platform::ui::TextField field;
    // Start from the opposite of what is expected, as a reused row would.
    field.setAutocorrection(!GetParam().correction);
    // No case expects this keyboard, so a kind that left the type alone would fail.
    field.setKeyboardType(platform::ui::TextField::KeyboardType::NumbersAndPunctuation);
    FormCells::applyKeyboardSettings(&field, GetParam().type);
    EXPECT_EQ(field.keyboardType(), GetParam().keyboard);
    EXPECT_EQ(field.autocapitalizationType(), GetParam().capitals);
    EXPECT_EQ(field.autocorrection(), GetParam().correction);
}

using KB = platform::ui::TextField::KeyboardType;
using Caps = platform::ui::TextField::Capitalization;
// ZIP gets the ordinary text keyboard, not a number pad. Plain text shares that keyboard but,
// unlike text, turns off capitals and correction.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KeyboardSettings,
    ::testing::Values(KeyboardCase{"text", FormFieldTypeText, KB::Default, Caps::Sentences, true},
                      KeyboardCase{"state", FormFieldTypeState, KB::Default, Caps::Sentences, true},
                      KeyboardCase{"zip", FormFieldTypeZIP, KB::Default, Caps::Sentences, true},
                      KeyboardCase{"plain_text", FormFieldTypePlainText, KB::Default, Caps::None, false},
                      KeyboardCase{"email", FormFieldTypeEmail, KB::EmailAddress, Caps::None, false},
                      KeyboardCase{"number", FormFieldTypeNumber, KB::NumberPad, Caps::None, false},
                      KeyboardCase{"phone", FormFieldTypePhone, KB::PhonePad, Caps::None, false}),
    [](const ::testing::TestParamInfo<KeyboardCase> &info) { return info.param.name; });

// A row's control is read by the name its label shows; a required field's
// star is read as "Required".
TEST_F(FieldCells, EachRowsControlIsNamedByItsLabel)
{
    // The four fields use four different row classes, and their row numbers follow the order in
    // which they are added here.
    add(QStringLiteral("Name"), FormFieldTypeText)->setIsRequired(true);
    add(QStringLiteral("Birthday"), FormFieldTypeDate, QStringLiteral("03/07/1981"));
    add(QStringLiteral("Country"), FormFieldTypeList);
    add(QStringLiteral("Units"), FormFieldTypeRadio)
        ->setDomainValues({QStringLiteral("Metric"), QStringLiteral("Imperial")});
    // Asks Qt's accessibility interface, which is what a screen reader gets, rather than the
    // widget's own properties.
    const auto reader = [](QWidget *control) { return QAccessible::queryAccessibleInterface(control); };

    auto *name = cellAt<TextFieldTableViewCell>(0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->fieldLabel()->text(), QStringLiteral("Name *"));
    EXPECT_EQ(reader(name->editField())->text(QAccessible::Name), QStringLiteral("Name"));
    EXPECT_EQ(reader(name->editField())->text(QAccessible::Description), QStringLiteral("Required"));
    EXPECT_EQ(reader(cellAt<DateFieldTableViewCell>(1)->editField())->text(QAccessible::Name),
              QStringLiteral("Birthday"));
    EXPECT_EQ(reader(cellAt<ListFieldTableViewCell>(2)->editField())->text(QAccessible::Name),
              QStringLiteral("Country"));
    QAccessibleInterface *units = reader(cellAt<RadioListFieldTableViewCell>(3)->fieldSegmentedControl());
    EXPECT_EQ(units->text(QAccessible::Name), QStringLiteral("Units"));
    EXPECT_TRUE(units->text(QAccessible::Description).isEmpty()) << "not required";
}

// Selecting a segment in code must not look like a choice by the user, yet the guard for this must
// be lifted again at once. A flag left set would swallow the first tap, so two taps are made and
// both must appear in the log.
TEST_F(FieldCells, RadioSetInCodeIsSilentAndEveryUserChoiceIsReported)
{
    add(QStringLiteral("size"), FormFieldTypeRadio, QStringLiteral("M"))
        ->setDomainValues({QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")});
    auto *cell = cellAt<RadioListFieldTableViewCell>(0);
    ASSERT_NE(cell, nullptr);
    auto *segments = cell->fieldSegmentedControl();
    EXPECT_EQ(segments->geometry(), QRect(150, 15, 160, 29));
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    // 160 / 3 is 53.33, cut to 53.
    EXPECT_EQ(segments->widthForSegment(0), 53) << "160 / 3 in whole points";
    EXPECT_TRUE(log.events.isEmpty()) << "a value set in code is not reported";
    EXPECT_FALSE(cell->valueSetProgrammatically());

    tapSegment(segments, 2);
    tapSegment(segments, 0);
    EXPECT_EQ(log.events, QStringList({QStringLiteral("changed size=L"), QStringLiteral("changed size=S")}))
        << "the first choice after a code selection is not held back";

    // Moves from a valid selection to a value with no segment, so -1 shows that the old choice was
    // cleared and not kept.
    cell->setFieldValue(QStringLiteral("XL"));
    EXPECT_EQ(segments->selectedSegmentIndex(), -1) << "no matching segment: none selected";
}

// This row writes to its field by itself and marks it as touched. As the delegate hears nothing,
// the field is the only place where the form can find the new choice. Button 0 stands for male and
// button 1 for female.
TEST_F(FieldCells, TwoChoiceReadsMaleInAnyCaseAndWritesTheFieldWithoutTheDelegate)
{
    auto field = add(QStringLiteral("gender"), FormFieldTypeSwitch, QStringLiteral("mALe"));
    auto *cell = cellAt<KovaUnitTableViewCell>(0);
    ASSERT_NE(cell, nullptr);
    kovaSwitch *pill = cell->unitSwitch();
    ASSERT_EQ(pill->buttonsArray().size(), 2);
    EXPECT_TRUE(pill->buttonsArray().at(0)->isSelected());
    EXPECT_FALSE(pill->buttonsArray().at(1)->isSelected());

    // An unknown value is ignored here, while the radio row clears its selection in the same
    // situation.
    cell->setFieldValue(QStringLiteral("unknown"));
    EXPECT_TRUE(pill->buttonsArray().at(0)->isSelected()) << "another value leaves the switch";

    QTest::mouseClick(pill->buttonsArray().at(1), Qt::LeftButton);
    EXPECT_EQ(field->value(), QStringLiteral("Female"));
    EXPECT_TRUE(field->hasBeenTouched());
    EXPECT_EQ(cell->fieldValue(), QStringLiteral("Female"));
    EXPECT_TRUE(log.events.isEmpty()) << "the two-choice row tells nobody";
}

TEST_F(FieldCells, SwitchRowIsOnOnlyForONAndReportsTheFlip)
{
    // The plain ON/OFF row is not in the kind table; it is built directly.
    SwitchFieldTableViewCell cell(TableViewCell::Style::Default, QStringLiteral("switch"));
    // Id and delegate are set by hand, as no factory configures this row.
    cell.setFieldId(QStringLiteral("public"));
    cell.setDelegate(&log);
    // The match is case-sensitive, unlike the male/female reading of the two-choice row.
    cell.setFieldValue(QStringLiteral("on"));
    EXPECT_FALSE(cell.fieldSwitch()->isOn());
    cell.setFieldValue(QStringLiteral("ON"));
    EXPECT_TRUE(cell.fieldSwitch()->isOn());
    cell.fieldSwitch()->setOn(false);
    // Called directly in place of a tap. The log ends with one entry, so setting the switch in
    // code adds no second report.
    cell.switchToggled();
    EXPECT_EQ(log.events, QStringList({QStringLiteral("changed public=OFF")}));
}

// Three things must hold before a row is marked: its kind can be marked, its value has failed
// validation, and the user has touched it. Both values here are invalid, so the touched flag and
// the kind alone decide the colours.
TEST_F(FieldCells, OnlyTouchedInvalidRowsOfMarkedKindsShowBlack)
{
    auto email = add(QStringLiteral("email"), FormFieldTypeEmail, QStringLiteral("not-an-address"));
    auto date = add(QStringLiteral("born"), FormFieldTypeDate, QStringLiteral("13/45/2000"));
    email->validate();
    date->validate();
    // Goes through cellAt, so each reading configures the row again and sees the current touched
    // flag.
    const auto labelColour = [this](int row) {
        return cellAt<FieldTableViewCell>(row)->fieldLabel()->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(labelColour(0), QColor(49, 55, 65)) << "untouched rows show valid";
    email->setHasBeenTouched(true);
    date->setHasBeenTouched(true);
    EXPECT_EQ(labelColour(0), QColor(Qt::black));
    EXPECT_EQ(labelColour(1), QColor(49, 55, 65)) << "date rows are never marked";
}

TEST_F(FieldCells, AReusedDateRowOpensThePanelOfTheFieldItShowsNow)
{
    auto expiry = add(QStringLiteral("expiry"), FormFieldTypeMonthYear, QStringLiteral("1/2027"));
    auto *cell = cellAt<DateFieldTableViewCell>(0);
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->fieldTextField(), Qt::LeftButton);
    settle();
    // A picker row reports special editing when it is clicked, with no "began" entry as for a
    // typed field.
    EXPECT_EQ(log.events, QStringList({QStringLiteral("special expiry")}));
    EXPECT_FALSE(cell->fieldTextField()->hasFocus()) << "no keyboard for a picker row";
    auto panel = cell->dateEntryVC();
    ASSERT_TRUE(panel && panel->isShowingModal());
    EXPECT_TRUE(panel->monthYearPicker()->isVisible());
    saveScreenshot(QStringLiteral("month-year-panel"));
    // The first panel has to be closed before the row is given another field, so that its result
    // still belongs to the expiry field.
    panel->closeView();
    runQueued();

    // The same row now shows a plain date field.
    section->fields().clear();
    // Takes the place of the removed field at row 0, now with the plain date kind. The panel must
    // therefore switch from the month-year wheel to the date picker.
    form.addFieldWithID(QStringLiteral("born"), QStringLiteral("Birthday"), FormFieldTypeDate,
                                    QStringLiteral("03/07/1981"), section);
    auto *reused = cellAt<DateFieldTableViewCell>(0);
    // The test means something only if the very same cell comes back; a new one would carry no
    // state from the first field.
    ASSERT_EQ(reused, cell) << "the table handed the row out again";
    QTest::mouseClick(reused->fieldTextField(), Qt::LeftButton);
    settle();
    // Since the panel is kept, its mode and starting date must be set on each opening and not just
    // when it is made.
    ASSERT_EQ(reused->dateEntryVC(), panel) << "the panel is made once";
    EXPECT_FALSE(panel->monthYearPicker()->isVisible()) << "not the month-year wheel of the last field";
    EXPECT_TRUE(panel->datePicker()->isVisible());
    EXPECT_EQ(panel->currentDateString(), QStringLiteral("03/07/1981"));
    saveScreenshot(QStringLiteral("date-panel"));
    panel->closeView();
    runQueued();
    // Only the end of the log is compared, which leaves out what the first field reported. Closing
    // hands back the date even though it was not changed.
    EXPECT_EQ(log.events.mid(log.events.size() - 2),
              QStringList({QStringLiteral("changed born=03/07/1981"), QStringLiteral("finished born")}));
}

// The same reuse as with the date row: the entry panel has been opened for one field and must take
// its choices and selection from the next one. Both lists have two entries, so the contents are
// compared and not just the count.
TEST_F(FieldCells, AReusedListRowOffersTheChoicesOfTheFieldItShowsNow)
{
    add(QStringLiteral("colour"), FormFieldTypeList)->setDomainValues({QStringLiteral("Red"), QStringLiteral("Blue")});
    auto *cell = cellAt<ListFieldTableViewCell>(0);
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->fieldTextField(), Qt::LeftButton);
    settle();
    cell->listEntryVC()->closeView();
    runQueued();

    section->fields().clear();
    add(QStringLiteral("country"), FormFieldTypeList, QStringLiteral("Japan"))
        ->setDomainValues({QStringLiteral("Canada"), QStringLiteral("Japan")});
    auto *reused = cellAt<ListFieldTableViewCell>(0);
    ASSERT_EQ(reused, cell);
    QTest::mouseClick(reused->fieldTextField(), Qt::LeftButton);
    settle();
    EXPECT_EQ(reused->listEntryVC()->values(), QStringList({QStringLiteral("Canada"), QStringLiteral("Japan")}));
    // Japan is the second choice, so the picker opens on row 1 and not at the top.
    EXPECT_EQ(reused->listEntryVC()->listPicker()->selectedRowInComponent(0), 1);
    // Moving on with 1 reaches the form screen as "next", and the value already chosen is kept.
    reused->listEntryVC()->changeField(1);
    runQueued();
    EXPECT_EQ(log.events.last(), QStringLiteral("next country"));
    EXPECT_EQ(reused->fieldValue(), QStringLiteral("Japan"));
}

TEST(KovaSwitchTest, SettingUpAgainReplacesTheButtonsAndSelectingByIndexLeavesOne)
{
    kovaSwitch pill;
    pill.resize(150, 30);
    int blockCalls = 0;
    // Counts the calls, to tell a selection made in code from a click.
    pill.selectBlock = [&](int) { ++blockCalls; };
    pill.setupWithTitles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    pill.setupWithTitles({});
    EXPECT_EQ(pill.buttonsArray().size(), 3) << "an empty list changes nothing";
    pill.setupWithTitles({QStringLiteral("mi"), QStringLiteral("km")});
    // No event loop runs in this test, so deferred deletions are carried out here. Buttons still
    // waiting for deletion would remain children and be counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(pill.buttonsArray().size(), 2);
    EXPECT_EQ(pill.findChildren<platform::ui::Button *>().size(), 2) << "the first set is gone";
    // Two buttons share the width of 150 evenly, so the second starts at 75.
    EXPECT_EQ(pill.buttonsArray().at(1)->geometry(), QRect(75, 0, 75, 30));

    pill.setSelectedIndex(1);
    pill.setSelectedIndex(0);
    // With two buttons the valid indexes are 0 and 1. The checks below find the earlier choice,
    // index 0, untouched.
    pill.setSelectedIndex(2); // out of range: nothing
    EXPECT_TRUE(pill.buttonsArray().at(0)->isSelected());
    EXPECT_FALSE(pill.buttonsArray().at(1)->isSelected());
    EXPECT_EQ(pill.currentSelectedIndex(), 0);
    EXPECT_EQ(pill.currentSelectedTitle(), QStringLiteral("mi"));
    EXPECT_EQ(blockCalls, 0) << "selecting in code calls no block";
    // The path a click takes: it moves the selection and calls the block once, unlike
    // setSelectedIndex.
    pill.didClickButton(pill.buttonsArray().at(1));
    EXPECT_EQ(blockCalls, 1);
    EXPECT_EQ(pill.currentSelectedTitle(), QStringLiteral("km"));
}

TEST(KovaSwitchTest, ButtonsAndOutlineFollowASwitchLaidOutAfterItsSetUp)
{
    kovaSwitch pill;
    pill.resize(150, 30);
    pill.setupWithTitles({QStringLiteral("Male"), QStringLiteral("Female")});
    // Qt holds back resize events from a hidden widget, so the switch must be visible for the next
    // resize to reach it at once.
    pill.show();
    pill.resize(120, 30); // the row's layout, after the set-up
    ASSERT_EQ(pill.buttonsArray().size(), 2);
    // At set-up each button was 75 wide. After the change to 120 they must be 60 each, so the
    // layout has to follow the new size.
    EXPECT_EQ(pill.buttonsArray().at(0)->geometry(), QRect(0, 0, 60, 30));
    EXPECT_EQ(pill.buttonsArray().at(1)->geometry(), QRect(60, 0, 60, 30));
    auto *outline = pill.findChild<QWidget *>(QStringLiteral("pillOutline"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->geometry(), pill.rect());
}

// 232/225 is about 1.03. Qt's floating-point constructor turns a component above 1 into an
// extended-range colour, which would not equal the plain one. Clamped to 1, the blue becomes 255,
// while 232 stays for red and green.
TEST(KovaSwitchTest, ComponentsAboveOneAreClampedToAnOrdinaryColour)
{
    const QColor border = kovaSwitch::borderColor();
    EXPECT_EQ(border.spec(), QColor::Rgb) << "232/225 would make an extended-range colour";
    EXPECT_EQ(border, QColor(232, 232, 255));
}

TEST(CustomColoredAccessoryTest, DrawsTheChevronInItsColourAndWhiteWhileHighlighted)
{
    // Made without a parent, so the test owns it and deletes it.
    std::unique_ptr<CustomColoredAccessory> chevron(CustomColoredAccessory::accessoryWithColor(QColor(250, 101, 7)));
    EXPECT_EQ(chevron->size(), QSize(11, 15));
    // Draws into a new, clear image each time. Only DrawChildren is passed, leaving out the window
    // background, so untouched pixels keep an alpha of 0 and the gaps in the chevron can be
    // checked.
    const auto render = [&] {
        QImage image(chevron->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        chevron->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    QImage normal = render();
    // The tip sits 3 points in from the right edge, at mid height; the arms
    // run up and down to the left.
    EXPECT_EQ(normal.pixelColor(7, 7), QColor(250, 101, 7));
    // Each arm is probed 3 pixels left of the tip and 3 above or below it: from (7, 7) to (4, 4)
    // and (4, 10).
    EXPECT_EQ(normal.pixelColor(4, 4), QColor(250, 101, 7));
    EXPECT_EQ(normal.pixelColor(4, 10), QColor(250, 101, 7));
    EXPECT_EQ(normal.pixelColor(0, 0).alpha(), 0) << "clear around the stroke";
    EXPECT_EQ(normal.pixelColor(1, 7).alpha(), 0) << "open on the left";
    // Rendered again after the change, as the first image keeps the normal colour.
    chevron->setHighlighted(true);
    EXPECT_EQ(render().pixelColor(7, 7), QColor(Qt::white));
}

} // namespace
