/*
 * Checks how a follow or invite button gets its look from its title, and how a contact's shown
 * name is put together. The functions under test are called directly on buttons and contacts made
 * here, with no screen or service. The styling cases start from a button with a recognisable
 * preset look, so a property that a title leaves alone can be told from one it sets. Exact title
 * text, including its leading symbol, selects the look.
 */
#include "app/features/community/friends/FollowInviteTableViewCell.h"
#include "app/features/community/friends/KovaConnectionFollowInviteTableViewCell.h"

#include "platform/views/Button.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Style = FollowInviteTableViewCell::ButtonStyle;
using platform::ui::ControlStateHighlighted;
using platform::ui::ControlStateNormal;

// Components run from 0 to 1, and alpha is opaque unless given.
QColor rgbF(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

const QColor kBlue = rgbF(0, 0.6, 0.8);
// None of the titles sets this colour. Where a case still expects it, that property must have been
// left untouched.
const QColor kPreset(10, 20, 30);

// What a button looks like after the title has been applied under the
// highlighted state, starting from a preset look (colour kPreset, border 3
// in kPreset, corner 0).
struct ButtonLookRow
{
    const char *name;
    QString title;
    unsigned titleState;      // where the title lands
    QColor titleColor;        // invalid: not set
    QColor background;
    double borderWidth;
    QColor borderColor;
};

class FollowInviteButtonStyles : public ::testing::TestWithParam<ButtonLookRow>
{
};

TEST_P(FollowInviteButtonStyles, TitleSetsItsLookWithRoundedCorners)
{
    const ButtonLookRow &row = GetParam();
    platform::ui::Button button;
    button.setBackgroundColor(kPreset);
    button.setBorder(3, kPreset);
    // The highlighted state is passed for each title. The two symbol-only titles are nevertheless
    // expected under the normal state, which shows that they ignore the argument.
    FollowInviteTableViewCell::changeButtonTitleTo(row.title, &button, ControlStateHighlighted);

    EXPECT_EQ(button.titleForState(row.titleState), row.title);
    if (row.titleColor.isValid()) {
        EXPECT_EQ(button.titleColorForState(row.titleState), row.titleColor);
    }
    EXPECT_EQ(button.viewStyle().backgroundColor, row.background);
    EXPECT_DOUBLE_EQ(button.viewStyle().borderWidth, row.borderWidth);
    EXPECT_EQ(button.viewStyle().borderColor, row.borderColor);
    EXPECT_DOUBLE_EQ(button.viewStyle().cornerRadius, 5);
}

// Values equal to the preset mean "not changed". "Requested" sets the border width to 0 but leaves
// the border colour, so kPreset stays; "Edit Profile" touches neither, so 3 and kPreset stay; "✓
// Following" sets the width to 0 and the colour to blue. The approve and decline symbols change
// only the border, so their background stays kPreset.
INSTANTIATE_TEST_SUITE_P(
    Titles, FollowInviteButtonStyles,
    ::testing::Values(
        ButtonLookRow{"Requested", "Requested", ControlStateHighlighted, Qt::white, rgbF(0.6, 0.6, 0.6), 0, kPreset},
        ButtonLookRow{"Follow", "+ Follow", ControlStateHighlighted, kBlue, Qt::white, 1, kBlue},
        ButtonLookRow{"Invite", "> Invite", ControlStateHighlighted, kBlue, Qt::white, 1, kBlue},
        ButtonLookRow{"EditProfile", "Edit Profile", ControlStateHighlighted, Qt::white,
                      rgbF(0.9882, 0.5765, 0.149), 3, kPreset},
        ButtonLookRow{"Following", "✓ Following", ControlStateHighlighted, Qt::white, rgbF(0, 0.6, 0), 0, kBlue},
        ButtonLookRow{"Approve", "✓", ControlStateNormal, QColor(), kPreset, 1, rgbF(0, 0.6, 0)},
        ButtonLookRow{"Decline", "✕", ControlStateNormal, QColor(), kPreset, 1, rgbF(1, 0, 0)}),
    [](const ::testing::TestParamInfo<ButtonLookRow> &info) { return std::string(info.param.name); });

// "Follow" without the leading "+ " is not a known title. The match is exact, and neither the
// title nor any part of the style may change.
TEST(FollowInviteButtonStyle, AnUnknownTitleChangesNothing)
{
    platform::ui::Button button;
    button.setTitle(QStringLiteral("Before"));
    button.setBorder(3, kPreset);
    const platform::ui::ViewStyle before = button.viewStyle();
    FollowInviteTableViewCell::changeButtonTitleTo(QStringLiteral("Follow"), &button, ControlStateNormal);
    EXPECT_EQ(button.titleForState(ControlStateNormal), QStringLiteral("Before"));
    EXPECT_TRUE(button.viewStyle() == before);
}

// The colour depends on the kind of button as well as the title: "✓" has none on an ordinary
// button but a pale green on an approve button. An empty optional means that no highlight applies.
TEST(FollowInviteButtonStyle, HighlightsPickTheirColourByTitleAndAction)
{
    using H = FollowInviteTableViewCell::Highlight;
    struct Case { H highlight; QString title; std::optional<QColor> color; };
    const Case cases[] = {
        {H::Button, QStringLiteral("Requested"), rgbF(0.4, 0.4, 0.4)},
        {H::Button, QStringLiteral("✓ Following"), rgbF(0, 0.4, 0)},
        {H::Button, QStringLiteral("Edit Profile"), rgbF(0, 0.6, 0.8, 0.1)},
        {H::Button, QStringLiteral("✓"), std::nullopt},
        {H::Approve, QStringLiteral("✓"), rgbF(0, 0.6, 0, 0.1)},
        {H::Approve, QStringLiteral("✕"), std::nullopt},
        {H::Decline, QStringLiteral("✕"), rgbF(1, 0, 0, 0.1)},
        {H::Decline, QStringLiteral("+ Follow"), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FollowInviteTableViewCell::highlightColorForTitle(c.highlight, c.title), c.color) << qPrintable(c.title);
    }

    // With no colour for its title, the button must keep its background and not be given an
    // invalid colour.
    platform::ui::Button untouched;
    untouched.setTitle(QStringLiteral("Other"));
    untouched.setBackgroundColor(kPreset);
    FollowInviteTableViewCell::buttonHighlight(&untouched);
    EXPECT_EQ(untouched.viewStyle().backgroundColor, kPreset);
}

// The address is used only if both names are empty. A first name is followed by a space even when
// the last name is missing, hence "Ann ", while a last name alone gets no space before it. With
// neither names nor addresses the result is empty, so the first address must not be read blindly.
TEST(FollowInviteContactName, FallsBackToTheFirstAddress)
{
    struct Case { CommunityContact contact; QString shown; };
    const QStringList two{QStringLiteral("first@example.com"), QStringLiteral("second@example.com")};
    const Case cases[] = {
        {{QStringLiteral("Ann"), QStringLiteral("Lee"), two}, QStringLiteral("Ann Lee")},
        {{QStringLiteral("Ann"), QString(), two}, QStringLiteral("Ann ")},
        {{QString(), QStringLiteral("Lee"), two}, QStringLiteral("Lee")},
        {{QString(), QString(), two}, QStringLiteral("first@example.com")},
        {{QString(), QString(), {}}, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KovaConnectionFollowInviteTableViewCell::displayNameWithContactWithContact(c.contact), c.shown);
    }
}

} // namespace
