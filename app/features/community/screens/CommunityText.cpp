/*
 * Carries a KovaAuthor inside text attributes and back out again, and decides which links found in
 * text are handed to UrlOpener.
 */
#include "app/features/community/screens/CommunityText.h"

#include "app/services/network/UrlOpener.h"
#include "platform/text/WebAddressDetector.h"

#include <QUrl>

namespace CommunityText {

std::shared_ptr<KovaAuthor> authorIn(const QVariantMap &attributes)
{
    const QVariant value = attributes.value(kAuthorAttribute);
    // The stored type must match exactly, so a missing entry or a value of another type under the
    // key gives null.
    if (value.metaType() != QMetaType::fromType<std::shared_ptr<KovaAuthor>>())
        return nullptr;
    return value.value<std::shared_ptr<KovaAuthor>>();
}

QVariantMap withAuthor(QVariantMap attributes, const std::shared_ptr<KovaAuthor> &author)
{
    if (author)
        attributes.insert(kAuthorAttribute, QVariant::fromValue(author));
    return attributes;
}

bool openWebLink(const QString &link)
{
    const QString trimmed = link.trimmed();
    QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        url = QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    if (!url.isValid() || !platform::ui::isOpenableWebAddress(url))
        return false;
    return UrlOpener::current()->openURL(url);
}

} // namespace CommunityText
