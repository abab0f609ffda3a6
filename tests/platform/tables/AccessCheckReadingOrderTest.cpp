// The keyboard check's reading order around a page that scrolls: a bar
// fixed below the page (a race's Register bar) is read after the page's
// last control, however far down the page that lies.
#include "tests/support/AccessCheck.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/tables/ScrollView.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QPushButton *button(const QString &title, QWidget *parent, int y)
{
    auto *b = new QPushButton(title, parent);
    b->setGeometry(20, y, 200, 40);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

TEST(AccessCheckReadingOrder, ABarBelowAScrollingPageIsReadAfterThePagesLastControl)
{
    platform::ScopedManualClock clock;
    QWidget window;
    window.resize(320, 568);
    auto *page = new platform::ui::ScrollView(&window);
    page->setGeometry(0, 0, 320, 500);
    page->setContentSize(QSizeF(320, 1200));
    button(QStringLiteral("Photo"), page->contentView(), 20);
    button(QStringLiteral("Organiser"), page->contentView(), 1100);
    button(QStringLiteral("Register"), &window, 510);
    window.show();
    QCoreApplication::processEvents();

    const QStringList faults = kova::test::accessFaults(window);
    EXPECT_FALSE(faults.join(QLatin1Char('\n')).contains(QStringLiteral("goes back up")))
        << qPrintable(faults.join(QLatin1Char('\n')));
}

// The same bar read before the page's controls is read out of order.
TEST(AccessCheckReadingOrder, ABarBelowThePageReadBeforeItIsAFault)
{
    platform::ScopedManualClock clock;
    QWidget window;
    window.resize(320, 568);
    auto *register_ = button(QStringLiteral("Register"), &window, 510);
    auto *page = new platform::ui::ScrollView(&window);
    page->setGeometry(0, 0, 320, 500);
    page->setContentSize(QSizeF(320, 1200));
    auto *photo = button(QStringLiteral("Photo"), page->contentView(), 20);
    auto *organiser = button(QStringLiteral("Organiser"), page->contentView(), 1100);
    QWidget::setTabOrder(photo, register_);
    QWidget::setTabOrder(register_, organiser);
    window.show();
    QCoreApplication::processEvents();

    const QStringList faults = kova::test::accessFaults(window);
    EXPECT_TRUE(faults.join(QLatin1Char('\n')).contains(QStringLiteral("goes back up")))
        << qPrintable(faults.join(QLatin1Char('\n')));
}

} // namespace
