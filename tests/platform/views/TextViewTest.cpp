#include "platform/views/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Refuses whatever would make the text longer than five characters, and
// every line break, the way a comment box caps and sends its text.
struct CappedTextViewDelegate : TextViewDelegate
{
    QStringList events;
    QList<std::tuple<int, int, QString>> changes;
    QStringList textsSeen; // the view's text while each change was asked
    bool mayBegin = true;

    bool textViewShouldBeginEditing(TextView &) override { return mayBegin; }
    void textViewDidBeginEditing(TextView &) override { events << QStringLiteral("begin"); }
    bool textViewShouldChangeText(TextView &view, int start, int length, const QString &replacement) override
    {
        changes.append({start, length, replacement});
        textsSeen << view.toPlainText();
        return replacement != QStringLiteral("\n") && !replacement.contains(QLatin1Char('x'))
               && !(replacement.isEmpty() && length > 1);
    }
    void textViewDidEndEditing(TextView &) override { events << QStringLiteral("end"); }
};

struct TextViewFixture
{
    TextViewFixture()
    {
        window.resize(320, 200);
        view = new TextView(&window);
        view->setGeometry(10, 10, 200, 80);
        other = new QLineEdit(&window);
        other->setGeometry(10, 120, 200, 30);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        view->setDelegate(&delegate);
    }
    CappedTextViewDelegate delegate;
    QWidget window;
    TextView *view = nullptr;
    QLineEdit *other = nullptr;
};

TEST(TextViewTest, FocusBeginsAndEndsEditingAndARefusalKeepsFocusOut)
{
    TextViewFixture f;
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton);
    EXPECT_TRUE(f.view->isEditing());
    f.other->setFocus();
    EXPECT_FALSE(f.view->isEditing());
    EXPECT_EQ(f.delegate.events, (QStringList{"begin", "end"}));

    f.delegate.mayBegin = false;
    f.view->setFocus();
    EXPECT_FALSE(f.view->hasFocus());
    EXPECT_FALSE(f.view->isEditing());
}

// Every way the user changes the text is put to the delegate, and a
// refused change leaves the text and the cursor as they were and reports
// no text change.
TEST(TextViewTest, EveryKindOfEditIsAskedForAndARefusedOneChangesNothing)
{
    TextViewFixture f;
    f.view->setFocus();
    QSignalSpy changed(f.view, &QPlainTextEdit::textChanged);

    QTest::keyClicks(f.view, QStringLiteral("ab"));
    EXPECT_EQ(f.view->toPlainText(), QStringLiteral("ab"));
    EXPECT_EQ(changed.count(), 2);

    QTest::keyClick(f.view, Qt::Key_Return);     // typed line break
    QTest::keyClicks(f.view, QStringLiteral("x")); // typed refused text
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    QTest::keyClick(f.view, Qt::Key_V, Qt::ControlModifier); // paste
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("x"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &enter);
    QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &move);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &drop); // drop
    f.view->selectAll();
    QTest::keyClick(f.view, Qt::Key_Backspace); // delete of two characters
    QTest::keyClick(f.view, Qt::Key_X, Qt::ControlModifier); // cut of the selection

    EXPECT_EQ(f.view->toPlainText(), QStringLiteral("ab"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(f.view->textCursor().selectedText(), QStringLiteral("ab"));
    EXPECT_EQ(f.delegate.changes.value(2), std::make_tuple(2, 0, QStringLiteral("\n")));
    EXPECT_EQ(f.delegate.textsSeen.value(1), QStringLiteral("a")); // asked before the change shows
    EXPECT_EQ(f.delegate.textsSeen.value(2), QStringLiteral("ab"));
    EXPECT_EQ(f.delegate.changes.value(4), std::make_tuple(2, 0, QStringLiteral("xyz")));
    EXPECT_EQ(f.delegate.changes.value(5), std::make_tuple(0, 0, QStringLiteral("x"))); // the drop
    EXPECT_EQ(f.delegate.changes.size(), 8); // and the deletion and the cut
    EXPECT_EQ(f.delegate.changes.last(), std::make_tuple(0, 2, QString()));
    delete mime;

    // An allowed deletion goes through.
    f.view->moveCursor(QTextCursor::End);
    QTest::keyClick(f.view, Qt::Key_Backspace);
    EXPECT_EQ(f.view->toPlainText(), QStringLiteral("a"));
    EXPECT_EQ(f.delegate.changes.last(), std::make_tuple(1, 1, QString()));
}

} // namespace

// Text longer than the view scrolls under the wheel as a phone's text view
// does, with no desktop scroll bar beside it.
TEST(TextViewTest, LongTextScrollsWithoutADesktopScrollBar)
{
    TextViewFixture f;
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line %1").arg(i);
    f.view->setPlainText(lines.join(QLatin1Char('\n')));
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.view->verticalScrollBar()->isVisible()) << "a desktop scroll bar beside the text";
    EXPECT_FALSE(f.view->horizontalScrollBar()->isVisible());
    EXPECT_EQ(f.view->viewport()->width(), f.view->width() - 2 * f.view->frameWidth()) << "the text has the whole width";

    const QPoint centre = f.view->viewport()->rect().center();
    QWheelEvent wheel(centre, f.view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view->viewport(), &wheel);
    EXPECT_GT(f.view->verticalScrollBar()->value(), 0) << "the wheel scrolls the text";
}
