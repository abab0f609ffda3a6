/*
 * Checks how an AlertController turns its actions into the buttons of an AlertView and which
 * handler runs when one is chosen. Each handler writes its name to a list, so the tests see that
 * exactly one ran, whether it was pressed by its title or reached by Escape.
 */
#include "platform/views/AlertController.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

TEST(AlertControllerTest, ActionsKeepTheirOrderAndThePressedOneRunsAfterTheAlertHasGone)
{
    QStringList ran;
    auto *alert = new AlertController(QStringLiteral("Quit workout?"), QStringLiteral("Sure?"));
    alert->addAction({QStringLiteral("Cancel"), AlertActionStyle::Cancel, [&] { ran << QStringLiteral("cancel"); }});
    alert->addAction({QStringLiteral("Discard"), AlertActionStyle::Destructive, [&] {
                          ran << QStringLiteral("discard");
                          // Checked inside the handler, because only there can the order be seen:
                          // the alert has to leave both lists before the handler is called.
                          EXPECT_TRUE(AlertController::visibleControllers().isEmpty()) << "gone before the handler";
                          EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
                      }});
    alert->addAction({QStringLiteral("Save"), AlertActionStyle::Default, [&] { ran << QStringLiteral("save"); }});
    alert->show();

    ASSERT_EQ(AlertController::visibleControllers().size(), 1);
    AlertView *view = alert->alertView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), QStringLiteral("Quit workout?"));
    ASSERT_EQ(view->numberOfButtons(), 3);
    EXPECT_EQ(view->buttonTitleAtIndex(0), QStringLiteral("Cancel"));
    EXPECT_EQ(view->buttonTitleAtIndex(1), QStringLiteral("Discard"));
    EXPECT_EQ(view->buttonTitleAtIndex(2), QStringLiteral("Save"));
    EXPECT_EQ(view->cancelButtonIndex(), 0);
    EXPECT_TRUE(view->buttonAtIndex(0)->font().bold());
    EXPECT_EQ(view->buttonAtIndex(1)->palette().color(QPalette::ButtonText), QColor(215, 0, 21));

    // A title that no action has is refused and leaves the alert open, so the next press still
    // works.
    EXPECT_FALSE(alert->pressActionWithTitle(QStringLiteral("Quit")));
    EXPECT_TRUE(alert->pressActionWithTitle(QStringLiteral("Discard")));
    EXPECT_EQ(ran, QStringList{QStringLiteral("discard")});
    // The test runs no event loop, so pending deferred deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(AlertControllerTest, EscapePressesTheCancelActionWhereverItStands)
{
    QStringList ran;
    auto *alert = new AlertController(QStringLiteral("T"), QStringLiteral("M"));
    alert->addAction({QStringLiteral("Quit"), AlertActionStyle::Default, [&] { ran << QStringLiteral("quit"); }});
    alert->addAction({QStringLiteral("Cancel"), AlertActionStyle::Cancel, [&] { ran << QStringLiteral("cancel"); }});
    // A second cancel action is kept in its place but loses the style. It has no handler, so it
    // could add nothing to `ran`.
    alert->addAction({QStringLiteral("Other cancel"), AlertActionStyle::Cancel, {}});
    alert->show();
    EXPECT_EQ(alert->actions().at(2).style, AlertActionStyle::Default) << "only one cancel action";
    EXPECT_EQ(alert->alertView()->buttonTitleAtIndex(1), QStringLiteral("Cancel"));
    // Calls the virtual reject() through QDialog, the same slot that QDialog's own handling of
    // Escape calls.
    static_cast<QDialog *>(alert->alertView())->reject(); // Escape
    EXPECT_EQ(ran, QStringList{QStringLiteral("cancel")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
