#pragma once

#include <QString>
#include <QUrl>

// Links from the event service's texts (the description, the organiser's
// site) open only as http or https addresses with a host, through the
// app's URL opener; anything else (javascript:, file:, data:, a phone
// number) opens nothing.
namespace EventWebLink {

// Whether the link was handed to the opener.
bool open(const QUrl &url);
bool open(const QString &link);

} // namespace EventWebLink
