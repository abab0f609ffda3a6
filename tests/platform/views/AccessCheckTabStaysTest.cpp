// The keyboard check's "Tab stays" rule: a control that keeps Tab while
// another control in sight could take it is a fault; one alone in a popup
// whose dimming covers the window's other controls is not (Tab must not
// reach what the popup covers).
#include "tests/support/AccessCheck.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A button that keeps Tab to itself, as a popup's only button does.
class KeepsTab : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    bool focusNextPrevChild(bool) override { return true; }
};

struct StaysCase
{
    const char *name;
    bool dimmed; // a popup's dimming lies over the window's own button
    bool fault;
};

class TabStays : public ::testing::TestWithParam<StaysCase>
{
};

TEST_P(TabStays, IsAFaultOnlyWithAnotherControlInSight)
{
    QWidget window;
    window.resize(320, 240);
    auto *below = new QPushButton(QStringLiteral("Below"), &window);
    below->setGeometry(20, 20, 120, 40);
    below->setFocusPolicy(Qt::TabFocus);
    auto *dimming = new QWidget(&window);
    dimming->setGeometry(window.rect());
    dimming->setVisible(GetParam().dimmed);
    auto *ok = new KeepsTab(QStringLiteral("OK"), &window);
    ok->setGeometry(100, 160, 120, 40);
    ok->setFocusPolicy(Qt::TabFocus);
    ok->raise();
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ok->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();

    const QString faults = kova::test::accessFaults(window).join(QLatin1Char('\n'));
    EXPECT_EQ(faults.contains(QStringLiteral("Tab stays in")), GetParam().fault) << qPrintable(faults);
}

INSTANTIATE_TEST_SUITE_P(Check, TabStays,
                         ::testing::Values(StaysCase{"AnotherControlInSight", false, true},
                                           StaysCase{"OthersUnderAPopupsDimming", true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
