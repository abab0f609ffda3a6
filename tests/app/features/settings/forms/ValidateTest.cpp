// The form engine's checks as tables: field kinds, patterns (ICU, case
// ignored), lengths, dates and years on the manual clock, expiry across the
// turn of a year, and a pattern that does not compile.
#include "app/features/settings/forms/FormField.h"
#include "app/features/settings/forms/Validate.h"
#include "platform/dispatch/ManualClock.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The zone is fixed to UTC, so a given date yields the same seconds on every machine.
double utcSeconds(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc())
               .toSecsSinceEpoch();
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique within its suite. A maxLength of -1 stands for no limit; the row
// length_zero_means_none expects the same of 0.
struct FieldCase
{
    std::string name;
    int type;
    QString value;
    bool required;
    bool valid;
    qint32 maxLength = -1;
};

// GoogleTest builds a new fixture for each row, so the clock stands at noon on 15 June 2026
// whenever a field is checked. The expiry rows depend on this date.
class FieldValidation : public ::testing::TestWithParam<FieldCase>
{
protected:
    platform::ScopedManualClock clock{utcSeconds(2026, 6, 15)};
};

TEST_P(FieldValidation, ValidatesByKind)
{
    const FieldCase &c = GetParam();
    FormField field;
    field.setType(c.type);
    field.setValue(c.value);
    field.setIsRequired(c.required);
    field.setMaxLength(c.maxLength);
    EXPECT_EQ(field.validate(), c.valid) << c.value.toStdString();
    EXPECT_EQ(field.isValid(), c.valid);
}

// Gives 32 rows, two for each of the 16 kinds listed. The blank value holds spaces and a line
// break, so a check for an empty string alone would let it through. The kind's number ends the
// name, as in required_blank_type_8, which keeps the names unique.
std::vector<FieldCase> emptyAndBlankCases()
{
    std::vector<FieldCase> cases;
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 16, 17}) {
        cases.push_back({"optional_empty_type_" + std::to_string(type), type, QString(), false, true});
        cases.push_back({"required_blank_type_" + std::to_string(type), type,
                         QStringLiteral("  \n "), true, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EmptyAndBlank, FieldValidation, ::testing::ValuesIn(emptyAndBlankCases()),
                         [](const auto &info) { return info.param.name; });

// Several rows sit right at a boundary. With the clock in June 2026, 6/2026 still passes and
// 5/2026 does not. The year 2000 divides by 400 and has a 29 February, while 1900 divides by 100
// but not by 400 and has none. The text "ab  " is four characters against a limit of 3, so it
// fails although its trimmed text would fit.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldValidation,
    ::testing::Values(
        FieldCase{"number_zero", 8, "0", false, true},
        FieldCase{"number_whole", 8, "120", true, true},
        FieldCase{"number_trailing_point", 8, "12.", false, true},
        FieldCase{"number_fraction_without_digit", 8, ".5", false, true},
        FieldCase{"number_required_empty", 8, "", true, false},
        FieldCase{"number_leading_zero", 8, "012", false, false},
        FieldCase{"number_minus", 8, "-1", false, false},
        FieldCase{"number_decimal_comma", 8, "1,5", false, false},
        FieldCase{"email_dash_and_dot_in_name", 3, "first-last.name@mail-host.example.com", false, true},
        FieldCase{"email_upper_case", 3, "Runner@Example.COM", false, true},
        FieldCase{"email_without_domain_dot", 3, "runner@example", false, false},
        FieldCase{"email_two_at", 3, "a@b@example.com", false, false},
        FieldCase{"state_upper", 10, "CA", false, true},
        FieldCase{"state_lower", 10, "ca", false, true},
        FieldCase{"state_three_letters", 10, "CAL", false, false},
        FieldCase{"state_unknown", 10, "ZZ", false, false},
        FieldCase{"phone_brackets", 9, "(415) 555-1234", false, true},
        FieldCase{"phone_country_code", 9, "1-415-555-1234", false, true},
        FieldCase{"phone_exchange_starting_1", 9, "415-155-1234", false, false},
        FieldCase{"zip_five", 11, "94110", false, true},
        FieldCase{"zip_plus_four", 11, "94110-1234", false, true},
        FieldCase{"zip_four_digits", 11, "9411", false, false},
        FieldCase{"date_leap_day_2024", 4, "2/29/2024", false, true},
        FieldCase{"date_leap_day_2000", 4, "02/29/2000", false, true},
        FieldCase{"date_no_leap_day_2023", 4, "2/29/2023", false, false},
        FieldCase{"date_no_leap_day_1900", 4, "02/29/1900", false, false},
        FieldCase{"date_year_0000", 4, "01/01/0000", false, false},
        FieldCase{"date_31_april", 4, "4/31/2020", false, false},
        FieldCase{"date_month_13", 4, "13/01/2020", false, false},
        FieldCase{"date_plain", 4, "03/07/1981", true, true},
        FieldCase{"length_untrimmed_over", 0, "ab  ", false, false, 3},
        FieldCase{"length_at_limit", 0, "abc", false, true, 3},
        FieldCase{"length_zero_means_none", 0, "abcdef", false, true, 0},
        FieldCase{"expiry_this_month", 13, "6/2026", false, true},
        FieldCase{"expiry_last_month", 13, "5/2026", false, false},
        FieldCase{"expiry_next_year", 13, "01/2027", false, true},
        FieldCase{"expiry_two_digit_year", 13, "12/27", false, false},
        FieldCase{"expiry_two_slashes", 13, "1/1/2027", false, false},
        FieldCase{"expiry_no_slash", 13, "122027", false, false},
        FieldCase{"text_anything", 0, "-!?", true, true}),
    [](const auto &info) { return info.param.name; });

// The value is filled in, so the required rule is met, but it is no email address; only the
// switched-off validation lets it pass.
TEST(FieldValidationFlags, NotValidatingIsAlwaysValid)
{
    FormField field;
    field.setType(FormFieldTypeEmail);
    field.setIsRequired(true);
    field.setValue(QStringLiteral("not an address"));
    field.setValidates(false);
    EXPECT_TRUE(field.validate());
}

// Three spaces fit the limit of 10, so the length check alone would pass. The result must still be
// false: a later check that passes may not overturn the blank failure.
TEST(FieldValidationFlags, BlankRequiredStaysInvalidWhateverFollows)
{
    FormField field;
    field.setType(FormFieldTypeText);
    field.setIsRequired(true);
    field.setValue(QStringLiteral("   "));
    field.setMaxLength(10);
    EXPECT_FALSE(field.validate());
}

TEST(ExpiryAcrossTheYear, DecemberIsValidUntilItEnds)
{
    platform::ScopedManualClock clock{utcSeconds(2027, 12, 31, 23, 59)};
    FormField field;
    field.setType(FormFieldTypeMonthYear);
    field.setValue(QStringLiteral("12/2027"));
    EXPECT_TRUE(field.validate());
    // Two minutes take the clock from 23:59 on 31 December to 00:01 on 1 January 2028. The value
    // is not set again, so the new answer shows that validate() follows the clock and does not
    // reuse its earlier result.
    clock.clock.advance(120);
    EXPECT_FALSE(field.validate());
    field.setValue(QStringLiteral("1/2028"));
    EXPECT_TRUE(field.validate());
}

struct TextCase
{
    std::string name;
    QString text;
    bool valid;
};

class GenderCheck : public ::testing::TestWithParam<TextCase> {};
TEST_P(GenderCheck, AcceptsOneLetter)
{
    EXPECT_EQ(Validate::stringIsValidGender(GetParam().text), GetParam().valid);
}
INSTANTIATE_TEST_SUITE_P(Cases, GenderCheck,
                         ::testing::Values(TextCase{"M", "M", true}, TextCase{"f_lower", " f ", true},
                                           TextCase{"both", "MF", false},
                                           TextCase{"word", "Male", false},
                                           TextCase{"empty", "", false}),
                         [](const auto &info) { return info.param.name; });

// The clock stands half an hour into 2026. The accepted years run from 2026 - 3 = 2023 to 2026 +
// 12 = 2038, both included, and the rows try each end and the year just outside it.
class YearCheck : public ::testing::TestWithParam<TextCase>
{
protected:
    platform::ScopedManualClock clock{utcSeconds(2026, 1, 1, 0, 30)};
};
TEST_P(YearCheck, ThreeBackToTwelveAhead)
{
    EXPECT_EQ(Validate::stringIsValidYear(GetParam().text), GetParam().valid);
}
INSTANTIATE_TEST_SUITE_P(Cases, YearCheck,
                         ::testing::Values(TextCase{"three_back", "2023", true},
                                           TextCase{"four_back", "2022", false},
                                           TextCase{"twelve_ahead", " 2038", true},
                                           TextCase{"thirteen_ahead", "2039", false},
                                           TextCase{"letters", "next", false}),
                         [](const auto &info) { return info.param.name; });

// Reading stops at the first character after the number that is not a digit, so "  +12ab" gives
// 12. Text that does not start with a number gives 0, so a caller cannot tell it from a real "0"
// by the result.
TEST(IntegerValue, LeadingDigitsAfterBlanksAndSign)
{
    EXPECT_EQ(Validate::integerValue(QStringLiteral("  +12ab")), 12);
    EXPECT_EQ(Validate::integerValue(QStringLiteral("-7")), -7);
    EXPECT_EQ(Validate::integerValue(QStringLiteral("x1")), 0);
    EXPECT_TRUE(Validate::stringIsValidBibNumber(QStringLiteral("15")));
    EXPECT_FALSE(Validate::stringIsValidBibNumber(QStringLiteral("0")));
    EXPECT_TRUE(Validate::stringIsValidMonth(QStringLiteral("12")));
    EXPECT_FALSE(Validate::stringIsValidMonth(QStringLiteral("13")));
}

// Counting matches, "ab" occurs twice in "abab", and two is as much a failure as none. The first
// text fits ^abc$ only because the blanks and the line break around it are removed before
// matching.
TEST(PatternMatch, CountsExactlyOneMatchOfTheTrimmedText)
{
    EXPECT_TRUE(Validate::stringMatchesRegEx(QStringLiteral("  abc \n"), QStringLiteral("^abc$")));
    EXPECT_FALSE(Validate::stringMatchesRegEx(QStringLiteral("abab"), QStringLiteral("ab")));
    EXPECT_TRUE(Validate::stringMatchesRegEx(QStringLiteral("ABC"), QStringLiteral("abc")));
    EXPECT_TRUE(Validate::stringIsValidCreditCard(QStringLiteral("4111111111111111")));
    EXPECT_FALSE(Validate::stringIsValidCreditCard(QStringLiteral("4111")));
}

// A Qt message handler is a plain function pointer and cannot carry state, so the count and the
// handler to forward to live at file level.
int g_brokenPatternLogs = 0;
QtMessageHandler g_previousHandler = nullptr;

// Counts a message only when its category and its text both fit, and does not pass it on.
// Everything else goes to the handler installed before, or is dropped if there was none. The
// category can be null, so it is checked before it is compared.
void countBrokenPatternLogs(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && QByteArray(context.category) == "kova.app.forms"
        && text.contains(QLatin1String("U_REGEX")))
        ++g_brokenPatternLogs;
    else if (g_previousHandler)
        g_previousHandler(type, context, text);
}

TEST(PatternMatch, BrokenPatternFailsEveryTextAndIsLoggedOnce)
{
    g_brokenPatternLogs = 0;
    g_previousHandler = qInstallMessageHandler(countBrokenPatternLogs);
    // Compiled patterns are kept for the process, so each run of this case
    // (--gtest_repeat) uses one the process has not seen.
    static int runs = 0;
    // The parenthesis is never closed, so the pattern cannot compile. The run's number makes it
    // new each time: ([a-z]+1 on the first run, ([a-z]+2 on the second.
    const QString broken = QStringLiteral("([a-z]+%1").arg(++runs);
    EXPECT_FALSE(Validate::stringMatchesRegEx(QStringLiteral("abc"), broken));
    EXPECT_FALSE(Validate::stringMatchesRegEx(QString(), broken));
    EXPECT_FALSE(Validate::stringMatchesRegEx(QStringLiteral("(abc"), broken));
    qInstallMessageHandler(g_previousHandler);
    // Three calls but one message: the failure is remembered, so later calls with the same pattern
    // fail silently.
    EXPECT_EQ(g_brokenPatternLogs, 1);
}

TEST(TextFieldChecks, CollectMessagesAndFailingInputs)
{
    // Plain objects can take the place of text fields because the checks read the input through
    // the Qt property named text. They are declared before the results, which refer to them by
    // pointer, and so outlive them.
    QObject name, email, zip;
    name.setProperty("text", QStringLiteral("  "));
    email.setProperty("text", QStringLiteral("runner@example.com"));
    zip.setProperty("text", QStringLiteral("123"));
    ValidationResults results;
    EXPECT_TRUE(results.isValid());
    EXPECT_FALSE(Validate::textFieldIsNotBlank(&name, QStringLiteral("Name"), results));
    EXPECT_TRUE(Validate::textFieldIsValidEmail(&email, QStringLiteral("Email"), results));
    EXPECT_FALSE(Validate::textFieldIsValidZIP(&zip, QStringLiteral("ZIP"), results));
    EXPECT_FALSE(results.isValid());
    // Only failing checks add an entry, in the order they were called, and the label passed in
    // starts the message. The email passes and appears in neither list.
    EXPECT_EQ(results.messages(),
              QStringList({QStringLiteral("Name cannot be blank."), QStringLiteral("ZIP is not valid.")}));
    EXPECT_EQ(results.fields(), QList<QObject *>({&name, &zip}));
}

} // namespace
