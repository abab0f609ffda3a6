/*
 * Plays a user at a TextField and records what its delegate is asked and told. A click asks
 * whether editing may begin, typing and pasting ask about each change, and Return or a click
 * elsewhere ends editing. The fixture starts with the focus on a second field and an empty record,
 * so the lists hold only what a test itself causes. The last test follows an accessory bar that
 * comes and goes with editing.
 */
#include "platform/views/TextField.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Accepts a change only while the result stays within three characters,
// the way a form cell applies a field's longest length.
struct LengthLimitDelegate : TextFieldDelegate
{
    bool mayBegin = true;
    QStringList events;
    QList<std::tuple<int, int, QString>> changes;

    bool textFieldShouldBeginEditing(TextField &) override
    {
        events.append(QStringLiteral("should-begin"));
        return mayBegin;
    }
    void textFieldDidBeginEditing(TextField &) override { events.append(QStringLiteral("begin")); }
    // Looks only at field.text(), which holds the proposed result while the question is asked.
    // Typing "d" after "abc" makes it four characters long, so the answer is no and the field goes
    // back to "abc". Were the old text still there, its size of 3 would let the fourth letter in.
    bool textFieldShouldChangeCharacters(TextField &field, int start, int length,
                                         const QString &replacement) override
    {
        changes.append({start, length, replacement});
        // Removals have an empty replacement and pass whatever the length, so a text that is
        // already too long can still be shortened.
        return field.text().size() <= 3 || replacement.isEmpty();
    }
    void textFieldDidEndEditing(TextField &) override { events.append(QStringLiteral("end")); }
};

struct TextFieldFixture
{
    TextFieldFixture()
    {
        window.resize(320, 100);
        field = new TextField(&window);
        field->setGeometry(10, 10, 200, 30);
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 200, 30);
        window.show();
        window.activateWindow();
        // An ASSERT macro returns from the function and so cannot be used in a constructor, hence
        // EXPECT here.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus(); // the field starts unfocused
        // Set after the focus has moved away, so nothing from the window's opening lands in the
        // record.
        field->setDelegate(&delegate);
    }
    LengthLimitDelegate delegate; // outlives the window and its field
    QWidget window;
    TextField *field = nullptr;
    QLineEdit *other = nullptr;
};

TEST(TextFieldTest, TypingDeletingAndPastingAreEachAskedFor)
{
    TextFieldFixture f;
    QTest::mouseClick(f.field, Qt::LeftButton);
    QTest::keyClicks(f.field, QStringLiteral("abcd"));
    EXPECT_EQ(f.field->text(), QStringLiteral("abc")) << "the fourth letter is refused";
    QTest::keyClick(f.field, Qt::Key_Backspace);
    EXPECT_EQ(f.field->text(), QStringLiteral("ab"));
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    QTest::keySequence(f.field, QKeySequence::Paste);
    EXPECT_EQ(f.field->text(), QStringLiteral("ab")) << "a paste is one change, refused whole";
    QApplication::clipboard()->setText(QStringLiteral("x"));
    QTest::keySequence(f.field, QKeySequence::Paste);
    EXPECT_EQ(f.field->text(), QStringLiteral("abx"));
    // Four letters, one deletion and two pastes make seven questions; refused changes are counted
    // too.
    ASSERT_EQ(f.delegate.changes.size(), 7);
    EXPECT_EQ(f.delegate.changes.at(3), std::make_tuple(3, 0, QStringLiteral("d")));
    // Backspace on "abc" is reported as one character removed at position 2, with nothing put in
    // its place.
    EXPECT_EQ(f.delegate.changes.at(4), std::make_tuple(2, 1, QString()));
    EXPECT_EQ(f.delegate.changes.at(5), std::make_tuple(2, 0, QStringLiteral("xyz")));
}

TEST(TextFieldTest, RefusedBeginKeepsFocusAwayAndReportsNothing)
{
    TextFieldFixture f;
    f.delegate.mayBegin = false;
    QTest::mouseClick(f.field, Qt::LeftButton);
    EXPECT_FALSE(f.field->hasFocus());
    EXPECT_FALSE(f.field->isEditing());
    EXPECT_EQ(f.delegate.events, QStringList({QStringLiteral("should-begin")}));
}

TEST(TextFieldTest, ReturnEndsEditingAndCodeChangesAreNotAsked)
{
    TextFieldFixture f;
    // Nine characters would fail the delegate's limit of three, so the text can only get in
    // without being asked about.
    f.field->setTextSilently(QStringLiteral("long text"));
    EXPECT_TRUE(f.delegate.changes.isEmpty());
    QTest::mouseClick(f.field, Qt::LeftButton);
    EXPECT_TRUE(f.field->isEditing());
    QTest::keyClick(f.field, Qt::Key_Return);
    EXPECT_FALSE(f.field->isEditing());
    EXPECT_EQ(f.delegate.events,
              QStringList({QStringLiteral("should-begin"), QStringLiteral("begin"), QStringLiteral("end")}));
    f.field->setSecureTextEntry(true);
    EXPECT_EQ(f.field->echoMode(), QLineEdit::Password);
}

TEST(TextFieldTest, AccessoryBarSitsAtTheWindowBottomOnlyWhileEditing)
{
    TextFieldFixture f;
    QWidget bar;
    // The width of 50 is given up for the window's 320 when the bar is shown, while the height of
    // 44 is kept and puts its top at 100 - 44 = 56.
    bar.resize(50, 44);
    auto *done = new QPushButton(QStringLiteral("Done"), &bar);
    done->setGeometry(0, 0, 50, 44);
    int doneClicks = 0;
    QObject::connect(done, &QPushButton::clicked, [&] { ++doneClicks; });
    f.field->setInputAccessoryView(&bar);
    EXPECT_FALSE(bar.isVisible()) << "nothing shows before editing";

    QTest::mouseClick(f.field, Qt::LeftButton);
    ASSERT_TRUE(f.field->isEditing());
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.parentWidget(), &f.window);
    EXPECT_EQ(bar.geometry(), QRect(0, 100 - 44, 320, 44)) << "across the window's bottom edge";

    // Pressing a button can take the focus from a field, which would end the editing and hide the
    // bar under the user's finger. The click must therefore both reach the button and leave the
    // field as it was.
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_EQ(doneClicks, 1);
    EXPECT_TRUE(f.field->isEditing()) << "a tap on the bar leaves the field editing";
    EXPECT_TRUE(bar.isVisible());

    // Unlike the bar's button, another field takes the editing away, and the bar goes with it.
    QTest::mouseClick(f.other, Qt::LeftButton);
    EXPECT_FALSE(f.field->isEditing());
    EXPECT_FALSE(bar.isVisible());
    bar.setParent(nullptr); // the stack object outlives the window
}

} // namespace

