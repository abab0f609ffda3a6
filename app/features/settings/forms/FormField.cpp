/*
 * Judges a field's text by its kind and stores the answer. The flag starts out true and a failed
 * check only ever clears it, so a later check that passes cannot hide an earlier failure.
 */
#include "app/features/settings/forms/FormField.h"

#include "app/features/settings/forms/Validate.h"

#include <QStringList>

namespace {

bool expiryIsValid(const QString &value)
{
    // "05/" splits into two parts and reaches the expiry check with an empty year, while
    // "05/20/2030" gives three and fails.
    const QStringList parts = value.split(u'/');
    return parts.size() == 2 && Validate::dateIsNotExpiredWithMonth(parts.at(0), parts.at(1));
}

} // namespace

bool FormField::validate()
{
    m_isValid = true;
    if (!m_validates)
        return m_isValid;
    if (m_isRequired) {
        if (!Validate::stringIsNotBlank(m_value))
            m_isValid = false;
    } else if (m_value.isEmpty()) {
        // An empty optional field is valid whatever its kind; one holding only blanks is still
        // checked.
        return m_isValid;
    }
    // Length counts the untrimmed value: trailing blanks still take room.
    if (m_maxLength >= 1 && m_value.size() > m_maxLength)
        m_isValid = false;

    bool passes = true;
    switch (m_type) {
    case FormFieldTypeNumber: passes = Validate::stringIsValidNumber(m_value); break;
    case FormFieldTypeEmail: passes = Validate::stringIsValidEmail(m_value); break;
    case FormFieldTypeDate: passes = Validate::stringIsValidDate(m_value); break;
    case FormFieldTypePhone: passes = Validate::stringIsValidPhone(m_value); break;
    case FormFieldTypeState: passes = Validate::stringIsValidState(m_value); break;
    case FormFieldTypeZIP: passes = Validate::stringIsValidZIP(m_value); break;
    case FormFieldTypeMonthYear: passes = expiryIsValid(m_value); break;
    default: break;
    }
    if (!passes)
        m_isValid = false;
    return m_isValid;
}
