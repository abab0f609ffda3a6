/*
 * Checks how the event name view turns an event into a styled date column, a name and a place
 * line. Each case builds an event from dictionary fields, gives it to a view of fixed size and
 * reads the labels and attributed date back. No window or event service is involved.
 */
#include "app/features/events/signup/KovaEventNameView.h"

#include "platform/text/TextAttributes.h"
#include "platform/views/FontMetrics.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>

namespace {

// One event's raw fields beside the texts the view should show; an empty `dateText` means no date.
struct NameViewCase
{
    const char *name;
    const char *eventDate; // as a search row carries it
    const char *city;
    const char *dateText;  // lines joined by '|'
    const char *place;
};

class EventNameViewTest : public ::testing::TestWithParam<NameViewCase>
{
};

// Month, day and year on three lines, as the race's row in the event list
// dates it, the day without a leading zero and at twice the size; a missing
// or unreadable date shows no date at all.
TEST_P(EventNameViewTest, ShowsTheDateColumnNameAndPlace)
{
    const NameViewCase &c = GetParam();
    // The state is TX in all cases, so an empty city must give plain "TX" with no leading comma.
    const MovaraEventPtr event = MovaraEvent::eventFromDictionary({
        {QStringLiteral("eventName"), QStringLiteral("Bay Run")},
        {QStringLiteral("eventDate"), QString::fromLatin1(c.eventDate)},
        {QStringLiteral("city"), QString::fromLatin1(c.city)},
        {QStringLiteral("state"), QStringLiteral("TX")},
    });
    KovaEventNameView view;
    // The width matters to the date column check: 280 * 68 / 375 is about 50.8, which rounds to
    // 51.
    view.resize(280, 100);
    view.setEvent(event);

    const platform::ui::AttributedString &date = view.dateText();
    EXPECT_EQ(date.string(), QString::fromLatin1(c.dateText).replace(QLatin1Char('|'), QLatin1Char('\n')));
    EXPECT_EQ(view.nameLabel()->text(), QStringLiteral("Bay Run"));
    EXPECT_EQ(view.locationLabel()->text(), QString::fromLatin1(c.place));
    EXPECT_EQ(view.dateLabel()->width(), 51) << "68/375 of the view's width";
    if (date.length() > 0) {
        // The day starts just after the first line break; in "Aug\n5\n2025" that is index 4.
        const qsizetype day = date.string().indexOf(QLatin1Char('\n')) + 1;
        const auto font = [&](qsizetype index) {
            return date.attribute(platform::ui::TextAttribute::Font, index).value<QFont>().pointSizeF();
        };
        const double small = platform::ui::BundledFont::systemFont(16).pointSizeF();
        const double large = platform::ui::BundledFont::systemFont(32).pointSizeF();
        // Samples one character per line: index 0 for the month, `day` for the day, and the last
        // character for the year.
        EXPECT_DOUBLE_EQ(font(0), small);
        EXPECT_DOUBLE_EQ(font(day), large);
        EXPECT_DOUBLE_EQ(font(date.length() - 1), small);
        EXPECT_EQ(date.attribute(platform::ui::TextAttribute::ForegroundColor, day).value<QColor>(), QColor(Qt::white));
    }
}

// "08/05/2025" is read month first, giving Aug 5. The year-first form "2016-05-07" is not parsed
// and yields an empty date, while the name and place still show.
INSTANTIATE_TEST_SUITE_P(Cases, EventNameViewTest,
                         ::testing::Values(NameViewCase{"AugustFifth", "08/05/2025", "Austin", "Aug|5|2025",
                                                        "Austin, TX"},
                                           NameViewCase{"NoLeadingZero", "03/02/2025", "", "Mar|2|2025", "TX"},
                                           NameViewCase{"NoDate", "", "Austin", "", "Austin, TX"},
                                           NameViewCase{"IsoDateIsNotRead", "2016-05-07", "Austin", "", "Austin, TX"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
