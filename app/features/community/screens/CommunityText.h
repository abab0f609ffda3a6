#pragma once

#include "app/services/community/KovaAuthor.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <memory>

Q_DECLARE_METATYPE(std::shared_ptr<KovaAuthor>)

// The texts of the community screens: a tappable name carries the person
// it stands for under "author", and a tapped web address opens outside the
// app only when it is an http or https address with a host.
namespace CommunityText {

inline const QString kAuthorAttribute = QStringLiteral("author");

// The author a tapped range stands for; null when the range carries none.
std::shared_ptr<KovaAuthor> authorIn(const QVariantMap &attributes);
// Adds the author to a set of text attributes.
QVariantMap withAuthor(QVariantMap attributes, const std::shared_ptr<KovaAuthor> &author);
// Opens a link found in service or user text through UrlOpener when it is
// an openable web address (a bare "www." address counts as http); any
// other link (javascript:, file:, mailto:) opens nothing. True when opened.
bool openWebLink(const QString &link);

} // namespace CommunityText
