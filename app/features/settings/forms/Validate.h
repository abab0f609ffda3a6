#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Messages and failing inputs gathered by the text-input checks below.
class ValidationResults
{
public:
    QStringList &messages() { return m_messages; }
    const QStringList &messages() const { return m_messages; }
    void setMessages(const QStringList &messages) { m_messages = messages; }
    QList<QObject *> &fields() { return m_fields; }
    const QList<QObject *> &fields() const { return m_fields; }
    void setFields(const QList<QObject *> &fields) { m_fields = fields; }
    bool isValid() const { return m_messages.isEmpty(); }

private:
    QStringList m_messages;
    QList<QObject *> m_fields;
};

// Stateless checks of form texts. Patterns use ICU's regular expressions,
// case-insensitive, each compiled once; a text passes a pattern check when
// its trimmed form holds exactly one match. A pattern that does not compile
// is logged once (with ICU's error) and fails every text.
namespace Validate {

inline constexpr const char *kNumberPattern = R"(^(?:|0|[1-9]\d*)(?:\.\d*)?$)";
inline constexpr const char *kEmailPattern = R"(^[\w-\.]+@([\w-]+\.)+[\w-]{2,4}$)";
inline constexpr const char *kDatePattern =
    R"(^(((((0[13578]|[13578]|1[02])/(0[1-9]|[1-9]|[12][0-9]|3[01]))|((0[469]|[469]|11)/(0[1-9]|[1-9]|[12][0-9]|30))|((02|2)/(0[1-9]|[1-9]|[1][0-9]|2[0-8])))/([0-9]{3}[1-9]|[0-9]{2}[1-9][0-9]{1}|[0-9]{1}[1-9][0-9]{2}|[1-9][0-9]{3}))|((02|2)/29/(([0-9]{2})(0[48]|[2468][048]|[13579][26])|((0[48]|[2468][048]|[3579][26])00))))$)";
inline constexpr const char *kPhonePattern =
    R"(^(?:1[-. ]?)?\(?([2-9][0-8][0-9])\)?[-. ]?([2-9][0-9]{2})[-. ]?([0-9]{4})$)";
inline constexpr const char *kStatePattern =
    R"(^(A[LKSZRAEP]|C[AOT]|D[EC]|F[LM]|G[AU]|HI|I[ADLN]|K[SY]|LA|M[ADEHINOPST]|N[CDEHJMVY]|O[HKR]|P[ARW]|RI|S[CD]|T[NX]|UT|V[AIT]|W[AIVY])$)";
inline constexpr const char *kZIPPattern = R"(^\d{5}(-\d{4})?$)";
inline constexpr const char *kCreditCardPattern =
    R"(^(?:4[0-9]{12}(?:[0-9]{3})?|5[1-5][0-9]{14}|6(?:011|5[0-9][0-9])[0-9]{12}|3[47][0-9]{13}|3(?:0[0-5]|[68][0-9])[0-9]{11}|(?:2131|1800|35\d{3})\d{11})$)";

bool stringMatchesRegEx(const QString &text, const QString &pattern);
bool stringIsNotBlank(const QString &text);
bool stringIsValidNumber(const QString &text);
bool stringIsValidEmail(const QString &text);
bool stringIsValidDate(const QString &text);
bool stringIsValidPhone(const QString &text);
bool stringIsValidState(const QString &text);
bool stringIsValidZIP(const QString &text);
bool stringIsValidCreditCard(const QString &text);
// A single M or F, either case.
bool stringIsValidGender(const QString &text);
// A valid number above 0.
bool stringIsValidBibNumber(const QString &text);
bool stringIsValidMonth(const QString &text);
// From three years back to twelve ahead of the current Gregorian year.
bool stringIsValidYear(const QString &text);
// Not before the current month of the current year (platform clock, device
// zone). The year is taken as written: "27" is year 27 and has expired.
bool dateIsNotExpiredWithMonth(const QString &month, const QString &year);

// The value of the leading decimal digits after optional white space and an
// optional sign; 0 when there are none.
qint64 integerValue(const QString &text);

// Each reads the input's "text" property, runs its check and, on failure,
// appends "<label> cannot be blank." / "<label> is not valid." and the input.
bool textFieldIsNotBlank(QObject *input, const QString &label, ValidationResults &results);
bool textFieldIsValidBibNumber(QObject *input, const QString &label, ValidationResults &results);
bool textFieldIsValidCreditCard(QObject *input, const QString &label, ValidationResults &results);
bool textFieldIsValidDate(QObject *input, const QString &label, ValidationResults &results);
bool textFieldIsValidEmail(QObject *input, const QString &label, ValidationResults &results);
bool textFieldIsValidMonth(QObject *input, const QString &label, ValidationResults &results);
bool textFieldIsValidYear(QObject *input, const QString &label, ValidationResults &results);
bool textFieldIsValidPhone(QObject *input, const QString &label, ValidationResults &results);
bool textFieldIsValidState(QObject *input, const QString &label, ValidationResults &results);
bool textFieldIsValidZIP(QObject *input, const QString &label, ValidationResults &results);
bool textFieldMatchesRegEx(QObject *input, const QString &label, const QString &pattern,
                           ValidationResults &results);

} // namespace Validate
