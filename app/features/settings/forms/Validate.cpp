/*
 * Checks form texts and collects messages for the inputs that fail. The string checks answer from
 * the text alone, either by a regular expression, through stringMatchesRegEx and its cache of
 * compiled patterns, or by reading a whole number with integerValue. The text field checks wrap
 * them: textOf fetches the input's text, the string check judges it, and check records a failure.
 * Results add up over calls, so one ValidationResults can gather a whole form.
 */
#include "app/features/settings/forms/Validate.h"

#include "app/base/foundation/StringGlobal.h"
#include "app/features/settings/forms/FormDates.h"

#include <QLoggingCategory>

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <map>
#include <memory>

Q_LOGGING_CATEGORY(lcForms, "kova.app.forms")

namespace Validate {

namespace {

// Both libraries hold UTF-16, so the units are passed on unconverted. ICU copies them, and the
// result does not depend on the QString's lifetime.
icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

// Compiled patterns by their text; null for one that does not compile, so
// its error is logged only the first time. Main thread only, like the forms.
const icu::RegexPattern *compiled(const QString &pattern)
{
    // Entries are never removed and a map does not move its elements, so the returned pointers
    // stay usable. Each different pattern text adds an entry for the rest of the run.
    static std::map<QString, std::unique_ptr<icu::RegexPattern>> cache;
    auto found = cache.find(pattern);
    // Tests for the entry, not the pointer: a stored null is a known bad pattern and is returned
    // without another attempt.
    if (found != cache.end())
        return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> regex(
        icu::RegexPattern::compile(toUnicode(pattern), UREGEX_CASE_INSENSITIVE, parseError, status));
    if (U_FAILURE(status)) {
        qCCritical(lcForms).noquote() << "validation pattern does not compile:" << u_errorName(status)
                                      << "at offset" << parseError.offset << "of" << pattern;
        regex.reset();
    }
    return cache.emplace(pattern, std::move(regex)).first->second.get();
}

// Appends the message and the input together, so entries added here keep the same position in both
// lists. The verdict is returned unchanged for the caller to use.
bool check(QObject *input, const QString &label, ValidationResults &results, bool valid,
           const char *message)
{
    if (!valid) {
        results.messages().append(QString::fromLatin1(message).arg(label));
        results.fields().append(input);
    }
    return valid;
}

// A null input reads as an empty text.
QString textOf(QObject *input)
{
    return input ? input->property("text").toString() : QString();
}

} // namespace

bool stringMatchesRegEx(const QString &text, const QString &pattern)
{
    const icu::RegexPattern *regex = compiled(pattern);
    if (!regex)
        return false;
    // The matcher refers to this string instead of copying it, so it has to be a named variable
    // that outlives the matcher.
    const icu::UnicodeString subject = toUnicode(StringGlobal::trim(text));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(regex->matcher(subject, status));
    if (U_FAILURE(status))
        return false;
    // Counts matches anywhere in the text, stopping at the second. The pattern "\d" accepts "a7b"
    // but not "42"; only a pattern with its own ^ and $ covers the whole text.
    int matches = 0;
    while (matcher->find(status) && U_SUCCESS(status)) {
        if (++matches > 1)
            break;
    }
    // An error during the search fails the text, even if a match was found before it.
    return U_SUCCESS(status) && matches == 1;
}

bool stringIsNotBlank(const QString &text)
{
    return !StringGlobal::trim(text).isEmpty();
}

// The QString built at each call is only a lookup key; the compiled pattern is found by its text
// and reused.
bool stringIsValidNumber(const QString &text) { return stringMatchesRegEx(text, QString::fromLatin1(kNumberPattern)); }
bool stringIsValidEmail(const QString &text) { return stringMatchesRegEx(text, QString::fromLatin1(kEmailPattern)); }
bool stringIsValidDate(const QString &text) { return stringMatchesRegEx(text, QString::fromLatin1(kDatePattern)); }
bool stringIsValidPhone(const QString &text) { return stringMatchesRegEx(text, QString::fromLatin1(kPhonePattern)); }
bool stringIsValidState(const QString &text) { return stringMatchesRegEx(text, QString::fromLatin1(kStatePattern)); }
bool stringIsValidZIP(const QString &text) { return stringMatchesRegEx(text, QString::fromLatin1(kZIPPattern)); }
bool stringIsValidCreditCard(const QString &text) { return stringMatchesRegEx(text, QString::fromLatin1(kCreditCardPattern)); }

bool stringIsValidGender(const QString &text)
{
    const QString trimmed = StringGlobal::trim(text).toUpper();
    return trimmed == QLatin1String("M") || trimmed == QLatin1String("F");
}

bool stringIsValidBibNumber(const QString &text)
{
    // The sign test looks at the whole part only: "12.5" counts as 12 and passes, while "0.5" is a
    // valid number but reads as 0 and fails.
    return stringIsValidNumber(text) && integerValue(StringGlobal::trim(text)) > 0;
}

bool stringIsValidMonth(const QString &text)
{
    // "07" reads as 7. A text without leading digits reads as 0 and falls outside the range.
    const qint64 month = integerValue(StringGlobal::trim(text));
    return month >= 1 && month <= 12;
}

bool stringIsValidYear(const QString &text)
{
    const qint64 year = integerValue(StringGlobal::trim(text));
    const int current = FormDates::currentYearMonth().first;
    // Both ends are included: if the current year is 2024, 2021 to 2036 pass.
    return year >= current - 3 && year <= current + 12;
}

bool dateIsNotExpiredWithMonth(const QString &monthText, const QString &yearText)
{
    const qint64 month = integerValue(monthText);
    const qint64 year = integerValue(yearText);
    const auto [currentYear, currentMonth] = FormDates::currentYearMonth();
    // Blank or non-numeric parts read as 0 and count as expired.
    if (year < 1 || month < 1)
        return false;
    // The current month itself still passes: in May 2024, 5/2024 and 1/2025 are accepted and
    // 4/2024 is not.
    return year > currentYear || (year == currentYear && month >= currentMonth);
}

qint64 integerValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    // Accepts the digits 0 to 9 only, not those of other scripts, and stops at the first other
    // character: "12a3" gives 12.
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        // Tested before the multiplication, so value * 10 + 9 still fits in a qint64. A number too
        // long for that keeps the digits read so far.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break; // saturate: later digits only make it larger
        value = value * 10 + (text.at(i).unicode() - u'0');
    }
    return negative ? -value : value;
}

bool textFieldIsNotBlank(QObject *input, const QString &label, ValidationResults &results)
{
    return check(input, label, results, stringIsNotBlank(textOf(input)), "%1 cannot be blank.");
}

// Defines one function per use, differing only in its name and the string check it calls. The test
// must take a QString and return bool.
#define KOVA_TEXT_FIELD_CHECK(name, test)                                                          \
    bool name(QObject *input, const QString &label, ValidationResults &results)                   \
    {                                                                                              \
        return check(input, label, results, test(textOf(input)), "%1 is not valid.");             \
    }

KOVA_TEXT_FIELD_CHECK(textFieldIsValidBibNumber, stringIsValidBibNumber)
KOVA_TEXT_FIELD_CHECK(textFieldIsValidCreditCard, stringIsValidCreditCard)
KOVA_TEXT_FIELD_CHECK(textFieldIsValidDate, stringIsValidDate)
KOVA_TEXT_FIELD_CHECK(textFieldIsValidEmail, stringIsValidEmail)
KOVA_TEXT_FIELD_CHECK(textFieldIsValidMonth, stringIsValidMonth)
KOVA_TEXT_FIELD_CHECK(textFieldIsValidYear, stringIsValidYear)
KOVA_TEXT_FIELD_CHECK(textFieldIsValidPhone, stringIsValidPhone)
KOVA_TEXT_FIELD_CHECK(textFieldIsValidState, stringIsValidState)
KOVA_TEXT_FIELD_CHECK(textFieldIsValidZIP, stringIsValidZIP)

#undef KOVA_TEXT_FIELD_CHECK

bool textFieldMatchesRegEx(QObject *input, const QString &label, const QString &pattern,
                           ValidationResults &results)
{
    // A pattern that does not compile matches nothing, so the input is then reported as not valid
    // whatever its text.
    return check(input, label, results, stringMatchesRegEx(textOf(input), pattern),
                 "%1 is not valid.");
}

} // namespace Validate
