// Tab and Shift+Tab move on from every text input, one-line or message: a
// keyboard user is never kept in a field, and a tab pressed there is never
// typed into the text.
#include "platform/views/TextField.h"
#include "platform/views/TextView.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PressAtPlace.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace platform::ui;

namespace {

// Bundles what differs between the field classes: how to create one and how to read its text,
// which the two classes offer under different names. The test body can then work on a plain
// QWidget.
struct FieldCase
{
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
    std::function<QString(QWidget *field)> text;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.name; }

class TabOutOfFields : public testing::TestWithParam<FieldCase>
{
};

// A field between two others, in the window's Tab order.
TEST_P(TabOutOfFields, TabAndShiftTabMoveOnAndTypeNoTab)
{
    QWidget window;
    window.resize(320, 240);
    auto *before = new QLineEdit(&window);
    before->setGeometry(10, 10, 200, 30);
    // Created between the two line edits on purpose: Qt puts widgets into the Tab order as they
    // are created, so this gives before, field, after.
    QWidget *field = GetParam().make(&window);
    field->setGeometry(10, 60, 200, 80);
    auto *after = new QLineEdit(&window);
    after->setGeometry(10, 160, 200, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ASSERT_TRUE(kova::test::pressAtItsPlace(field));
    // Accepts the focus on the field itself or on a widget inside it. The typing that follows goes
    // to whichever has it.
    ASSERT_TRUE(field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Felt good"));
    kova::test::pressKey(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "Tab stayed in the field";
    EXPECT_EQ(GetParam().text(field), QStringLiteral("Felt good"));

    // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so both are given.
    kova::test::pressKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), field) << "Shift+Tab did not come back";
    kova::test::pressKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before) << "Shift+Tab stayed in the field";
    // Two presses from the first edit pass through the field and out again. By the last check the
    // field has been left by Tab twice and by Shift+Tab once, and none of these may have put a tab
    // into its text.
    kova::test::pressKey(&window, Qt::Key_Tab);
    kova::test::pressKey(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_FALSE(GetParam().text(field).contains(QLatin1Char('\t')));
}

// Each cast is valid because the reader is only given the widget made by the function beside it,
// so a new case must keep the two in step. The last function turns the case name into part of the
// test's name, which GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, TabOutOfFields,
    testing::Values(FieldCase{"OneLine", [](QWidget *parent) -> QWidget * { return new TextField(parent); },
                              [](QWidget *field) { return static_cast<TextField *>(field)->text(); }},
                    FieldCase{"Message", [](QWidget *parent) -> QWidget * { return new TextView(parent); },
                              [](QWidget *field) { return static_cast<TextView *>(field)->toPlainText(); }}),
    [](const testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.name); });

// Ctrl+Tab, which the window's Tab order leaves alone, types no tab either.
TEST(TabOutOfFields, ControlTabTypesNoTabInAMessage)
{
    QWidget window;
    window.resize(320, 120);
    auto *view = new TextView(&window);
    view->setGeometry(10, 10, 200, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(kova::test::pressAtItsPlace(view));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    // The view is the only widget in the window, so the text alone is checked, not where the focus
    // goes.
    kova::test::pressKey(&window, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("ab"));
}

} // namespace
