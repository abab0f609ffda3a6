#pragma once

#include "platform/text/AttributedString.h"

#include <QList>
#include <QString>
#include <QUrl>

// The fixed texts of the About, Terms and sound-help screens, read from the
// app package (assets/data/settingsAbout.json, settingsTerms.json,
// settingsSoundHelp.json). A text names its links by phrase and occurrence
// and its targets by an AppSettings key (a host, or a full address) and a
// path, so the words and the sites can change without touching code.
namespace AboutTexts {

using platform::ui::AttributedString;
using platform::ui::TextRange;

// The About text: left-aligned, 11-point line spacing, 14-point regular
// system font in RGB (49, 55, 65), with its links.
AttributedString aboutText();
// The Terms text in the same style; its title, the notices heading and the
// company line below it in semibold (16, 16 and 14 points).
AttributedString termsText();

struct HelpSection
{
    QString title;
    QString text;
};
// The sound help, in order.
QList<HelpSection> soundHelpSections();

// The `occurrence`-th (from 1) appearance of `phrase` in `text` as a whole
// word (no letter or digit on either side, so "here" is not found in
// "where"); an empty range at -1 when there are fewer.
TextRange wordOccurrence(const QString &text, const QString &phrase, int occurrence);
// The address a link names: the setting's value when it is a full address,
// else https:// and the host it holds, then `path`. Invalid when the setting
// is empty or the address is not https with a host.
QUrl linkTarget(const QString &settingKey, const QString &path);

} // namespace AboutTexts
