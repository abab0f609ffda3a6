/*
 * Turns a content-file entry into a clip, reading each field on its own, so an entry lacking one
 * still yields a clip.
 */
#include "app/services/coaching/TrainerTextClip.h"

#include "app/services/plan/PlanFileValues.h"

TrainerTextClip::TrainerTextClip(const QString &text, const QString &sfxName)
    : m_text(text)
    , m_sfxName(sfxName)
{
}

TrainerTextClip TrainerTextClip::initWithDictionary(const QVariantMap &dictionary)
{
    return TrainerTextClip(PlanFileValues::stringValue(dictionary.value(QStringLiteral("text"))),
                           PlanFileValues::stringValue(dictionary.value(QStringLiteral("sfxName"))));
}
