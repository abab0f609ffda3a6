#pragma once

#include <QString>
#include <QVariantMap>

// One spoken sentence of a trainer: the text shown on screen (the Workout
// tab's speech bubble) and the name of the sound resource that speaks it.
class TrainerTextClip
{
public:
    TrainerTextClip() = default;
    TrainerTextClip(const QString &text, const QString &sfxName);
    // "text" and "sfxName" of a content-file entry; a missing or non-text
    // value leaves that field null.
    static TrainerTextClip initWithDictionary(const QVariantMap &dictionary);

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    QString sfxName() const { return m_sfxName; }
    void setSfxName(const QString &sfxName) { m_sfxName = sfxName; }

private:
    QString m_text;
    QString m_sfxName;
};
