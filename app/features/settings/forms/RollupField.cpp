/*
 * Builds one text from the values of several sub-fields, in the order a template names them, and
 * works out the row height from the line breaks it adds. Composing and measuring are one pass:
 * displayString stores the height as it goes, and displayHeight composes again just to refresh it.
 */
#include "app/features/settings/forms/RollupField.h"

#include <QStringList>

RollupField::RollupField()
{
    setType(FormFieldTypeRollup);
    m_validates = true;
}

namespace {

// Splits at each white space character, not at runs of them: two spaces in a row give an empty
// word between, and an empty text gives one empty word.
QStringList templateWords(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x2028)
            || c == QChar(0x2029) || c == QChar(0x85) || c.isSpace()) {
            words.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    words.append(word);
    return words;
}

} // namespace

QString RollupField::displayString()
{
    const QStringList words = templateWords(m_displayTemplate);
    QString text;
    int lines = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        FormFieldPtr named;
        for (const auto &sub : m_subFields) {
            if (sub->fieldId().compare(words.at(i), Qt::CaseInsensitive) == 0) {
                named = sub;
                break;
            }
        }
        // Words that name no sub-field are dropped, never shown as text. After an empty value,
        // "newline" is then looked up as an ordinary word, so it adds no break.
        if (!named || named->value().isEmpty())
            continue;
        text += named->value() + u' ';
        // Only the very next word counts. "first last newline city" with Ann, Lee and Rome gives
        // "Ann Lee ", a break, then "Rome ", and a height of 66.
        if (i + 1 < words.size()
            && words.at(i + 1).compare(QLatin1String("newline"), Qt::CaseInsensitive) == 0) {
            text += u'\n';
            ++lines;
            ++i;
        }
    }
    m_fieldHeight = static_cast<double>(44.0f + 22.0f * static_cast<float>(lines));
    return text;
}

double RollupField::displayHeight()
{
    displayString();
    return m_fieldHeight;
}

bool RollupField::validate()
{
    bool allValid = true;
    for (const auto &sub : m_subFields) {
        if (!sub->validate())
            allValid = false;
    }
    // With no sub-fields the result is valid.
    m_isValid = allValid;
    return m_isValid;
}
