// The sliding date and list panels: the mode and starting choice taken from
// the field at every show, the text handed back on Done, Previous and Next,
// and the queued slides.
#include "tests/app/features/settings/forms/FormScreenTestSupport.h"

#include "app/features/settings/forms/DateEntryViewController.h"
#include "app/features/settings/forms/FieldNavigationBar.h"
#include "app/features/settings/forms/ListEntryViewController.h"

#include "platform/views/DatePicker.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TextField.h"

#include <QAccessible>

namespace {

using kova::test::FormWindowTest;
using platform::ui::TextField;

// Records how the user left a panel; may open another panel on Next.
struct PanelRecorder : DateEntryViewControllerDelegate, ListEntryViewControllerDelegate
{
    // Both panels report here, one string for each way out followed by the text handed back, such
    // as "next 06/15/2026". The entries stand in the order the calls came, so a test compares the
    // whole list or its last entry.
    QStringList events;
    // Empty unless a test sets it, and called from inside the date panel's Next call. Whatever it
    // does therefore happens before that tap returns.
    std::function<void()> onNext;

    void dateEntryDidDismissForField(TextField *, const QString &date) override { events << "done " + date; }
    void dateEntryDidGetRequestForNextForField(TextField *, const QString &date) override
    {
        events << "next " + date;
        if (onNext)
            onNext();
    }
    void dateEntryDidGetRequestForPreviousForField(TextField *, const QString &date) override
    {
        events << "previous " + date;
    }
    void listEntryDidDismissForField(TextField *, const QString &value) override { events << "done " + value; }
    void listEntryDidGetRequestForNextForField(TextField *, const QString &value) override
    {
        // The list panel's Next is just written down; onNext belongs to the date panel's Next.
        events << "next " + value;
    }
    void listEntryDidGetRequestForPreviousForField(TextField *, const QString &value) override
    {
        events << "previous " + value;
    }
};

// Holds one date panel and one list panel that fill the same text field and answer to the same
// recorder. Both are built but not shown, so a test can still choose the mode, the list's values
// and the field's text before its first show.
class FieldPickers : public FormWindowTest
{
protected:
    FieldPickers()
    {
        field.setAccessibleName(QStringLiteral("Entry"));
        dates->setDelegate(&recorder);
        dates->setAssociatedField(&field);
        list->setDelegate(&recorder);
        list->setAssociatedField(&field);
    }

    // The panels are given the addresses of the recorder and the field. Members are destroyed in
    // reverse order, so with these two declared first the fixture lets go of its panels while both
    // still exist.
    PanelRecorder recorder;
    TextField field;
    std::shared_ptr<DateEntryViewController> dates = std::make_shared<DateEntryViewController>();
    std::shared_ptr<ListEntryViewController> list = std::make_shared<ListEntryViewController>();
};

// Asks Qt's accessibility layer for the name, as a screen reader would, instead of reading the
// widget's own property. A name supplied by an accessible interface is therefore covered as well.
// The widget must have such an interface.
QString readerName(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// A panel's wheels are read by the name of the field they fill, which may
// differ at each show; its bar's controls by what they do.
TEST_F(FieldPickers, WheelsAreNamedByTheirFieldAndTheBarByWhatItDoes)
{
    field.setAccessibleName(QStringLiteral("Country"));
    // The field was renamed after the constructor had already tied it to the panel, so a name
    // copied at that time would still read "Entry" here.
    list->showModal();
    settle();
    EXPECT_EQ(readerName(list->listPicker()), QStringLiteral("Country"));
    EXPECT_EQ(readerName(list->toolbar()->previousNextControl()), QStringLiteral("Fields"));
    EXPECT_EQ(readerName(list->toolbar()->doneControl()), QStringLiteral("Done"));
    list->closeView();
    settle();

    field.setAccessibleName(QStringLiteral("Expires"));
    dates->setMonthYearOnly(true);
    dates->showModal();
    settle();
    EXPECT_EQ(readerName(dates->monthYearPicker()), QStringLiteral("Expires"));
    dates->closeView();
    settle();

    field.setAccessibleName(QStringLiteral("Birthday"));
    dates->setMonthYearOnly(false);
    dates->showModal();
    settle();
    EXPECT_EQ(readerName(dates->datePicker()->wheels()), QStringLiteral("Birthday"));
}

// One row of the mode table: the two switches, the text in the field before the show, and the text
// Done must hand back. The name becomes part of the test's name, so it has to be unique and made
// of letters, digits and underscores.
struct DatePanelCase
{
    std::string name;
    bool monthYearOnly;
    bool showDateAndTime;
    QString fieldText;
    QString handedBack;
};

class DatePanelModes : public FieldPickers, public ::testing::WithParamInterface<DatePanelCase> {};

TEST_P(DatePanelModes, StartFromTheFieldAndHandTheTextBackOnDone)
{
    const DatePanelCase &c = GetParam();
    field.setTextSilently(c.fieldText);
    dates->setMonthYearOnly(c.monthYearOnly);
    dates->setShowDateAndTime(c.showDateAndTime);
    dates->showModal();
    settle();
    ASSERT_TRUE(dates->isShowingModal());
    // Exactly one of the two pickers may show. The month and year wheels need monthYearOnly
    // without showDateAndTime; each other combination belongs to the date picker.
    EXPECT_EQ(dates->monthYearPicker()->isVisible(), c.monthYearOnly && !c.showDateAndTime);
    EXPECT_EQ(dates->datePicker()->isVisible(), !(c.monthYearOnly && !c.showDateAndTime));
    tapSegment(dates->toolbar()->doneControl(), 0);
    // Checked before the queue runs: the text is handed back during the tap itself, while the
    // hiding of the panel waits for runQueued.
    EXPECT_EQ(recorder.events, QStringList({"done " + c.handedBack}));
    runQueued();
    EXPECT_FALSE(dates->isShowingModal());
}

// The expected texts take today as 15 June 2026. Thirty years back gives 06/15/1996, and fourteen
// days ahead gives 06/29/2026. A one-character text counts as no date, so "7" starts where the
// empty text does, and 01/01/2030 is pulled back to today in the plain date mode, while a date
// with a time may lie in the future.
INSTANTIATE_TEST_SUITE_P(
    Fields, DatePanelModes,
    ::testing::Values(
        DatePanelCase{"month_year_one_digit_month", true, false, "1/2027", "01/2027"},
        DatePanelCase{"month_year_empty_is_this_month", true, false, "", "06/2026"},
        DatePanelCase{"date_as_written", false, false, "03/07/1981", "03/07/1981"},
        DatePanelCase{"empty_date_30_years_back", false, false, "", "06/15/1996"},
        DatePanelCase{"one_character_date_30_years_back", false, false, "7", "06/15/1996"},
        DatePanelCase{"date_never_after_today", false, false, "01/01/2030", "06/15/2026"},
        DatePanelCase{"empty_date_and_time_14_days_ahead", false, true, "", "06/29/2026 12:00"},
        DatePanelCase{"one_character_date_and_time_14_days_ahead", false, true, "1", "06/29/2026 12:00"},
        DatePanelCase{"date_and_time_as_written", false, true, "03/07/2027 09:30", "03/07/2027 09:30"}),
    [](const ::testing::TestParamInfo<DatePanelCase> &info) { return info.param.name; });

TEST_F(FieldPickers, MonthYearWheelsHoldTheMonthsAndSixteenYears)
{
    dates->setMonthYearOnly(true);
    // The month and year lists are read once the view has been asked for, before any show.
    dates->view();
    EXPECT_EQ(dates->months().first(), QStringLiteral("01 - January"));
    EXPECT_EQ(dates->years().size(), 16);
    // With today in 2026 the wheel runs from three years back to twelve years ahead: 2023 to 2038
    // is 16 entries, both ends counted.
    EXPECT_EQ(dates->years().first(), QStringLiteral("2023"));
    EXPECT_EQ(dates->years().last(), QStringLiteral("2038"));
    // A year outside the wheel has no row, and -1 says so; a caller must check for it before
    // selecting.
    EXPECT_EQ(dates->indexForYear(QStringLiteral("2040")), -1);
    dates->showModal();
    settle();
    // The two columns together, 200 and 120, fill the 320 width of the panel.
    EXPECT_EQ(dates->monthYearPicker()->widthForComponent(0), 200);
    EXPECT_EQ(dates->monthYearPicker()->widthForComponent(1), 120);
}

TEST_F(FieldPickers, PanelSlidesInOverTwoTenthsAndTheNextFollowsOnceItHasGone)
{
    dates->showModal();
    // Runs the queued show without moving the clock, so the panel is caught at the very start of
    // its slide.
    runQueued();
    QWidget *panel = dates->view();
    ASSERT_EQ(panel->parentWidget(), &window);
    EXPECT_EQ(panel->geometry(), QRect(0, 568, 320, 260)) << "starts below the window";
    // Half of the 0.2 seconds: the panel must still be below its resting place at 568 - 260 = 308.
    clock.clock.advance(0.1);
    EXPECT_GT(panel->y(), 568 - 260);
    // The extra millionth carries the clock past the end, so rounding in 0.1 + 0.1 cannot leave
    // the slide a hair short.
    clock.clock.advance(0.1 + 1e-6);
    EXPECT_EQ(panel->geometry(), QRect(0, 568 - 260, 320, 260));

    list->setValues({QStringLiteral("Red"), QStringLiteral("Green")});
    // Asks for the list while the date panel is still up, as a form does when Next leads to
    // another picker. Both the hide and this show then wait in the queue.
    recorder.onNext = [this] { list->showModal(); };
    tapSegment(dates->toolbar()->previousNextControl(), 1);
    ASSERT_EQ(recorder.events.size(), 1);
    EXPECT_TRUE(recorder.events.first().startsWith(QStringLiteral("next ")));
    EXPECT_TRUE(dates->isShowingModal()) << "the hide is queued, not done in the tap";
    runQueued();
    EXPECT_FALSE(dates->isShowingModal());
    ASSERT_TRUE(list->isShowingModal());
    EXPECT_EQ(list->view()->y(), 568) << "the next panel starts its own slide";
    clock.clock.advance(0.2 + 1e-6);
    EXPECT_EQ(list->view()->y(), 568 - 260);
}

TEST_F(FieldPickers, ListStartsOnTheFieldsEntryAndHandsTheWheelsEntryBack)
{
    list->setValues({QStringLiteral("Canada"), QStringLiteral("France"), QStringLiteral("Japan")});
    field.setTextSilently(QStringLiteral("Japan"));
    list->showModal();
    settle();
    // Rows count from 0, so "Japan", the third value, is row 2.
    EXPECT_EQ(list->listPicker()->selectedRowInComponent(0), 2);
    tapSegment(list->toolbar()->previousNextControl(), 0);
    EXPECT_EQ(recorder.events, QStringList({QStringLiteral("previous Japan")}));

    // The wheel still stands on row 2 from "Japan". A text that is not among the values must not
    // move it, which is why row 2 is expected again.
    field.setTextSilently(QStringLiteral("Atlantis"));
    list->showModal();
    settle();
    EXPECT_EQ(list->listPicker()->selectedRowInComponent(0), 2) << "an unknown entry leaves the wheel";
    field.setTextSilently(QStringLiteral("  "));
    // Shown again without being closed in between; the field's text is still read afresh.
    list->showModal();
    settle();
    EXPECT_EQ(list->listPicker()->selectedRowInComponent(0), 0) << "a blank text starts on the first entry";
    saveScreenshot(QStringLiteral("list-panel"));

    // Set before the next show, which is when the bar is expected without its Previous and Next
    // control.
    list->setShowFieldNavigationControls(false);
    list->showModal();
    settle();
    EXPECT_EQ(list->toolbar()->previousNextControl(), nullptr) << "only Done";
    tapSegment(list->toolbar()->doneControl(), 0);
    // The field still holds two spaces, so "Canada" can come only from the wheel, which stands on
    // row 0.
    EXPECT_EQ(recorder.events.last(), QStringLiteral("done Canada"));
}

} // namespace
