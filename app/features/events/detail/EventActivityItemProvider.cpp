/*
 * Builds the subject and body text for sharing an event. The instance methods ignore the activity
 * type and pass the stored event to two static builders, which compose the text afresh on each
 * call and not when the provider is made.
 */
#include "app/features/events/detail/EventActivityItemProvider.h"

#include "app/base/AppSettings.h"
#include "app/services/Global.h"

#include "platform/text/WebAddressDetector.h"

#include <QUrl>

EventActivityItemProvider::EventActivityItemProvider(MovaraEventPtr event) : m_event(std::move(event)) {}

QString EventActivityItemProvider::placeholderItem() const
{
    return shareBodyForEvent(m_event);
}

QString EventActivityItemProvider::itemForActivityType(const QString &) const
{
    const QString body = shareBodyForEvent(m_event);
    // Without an event the body is null; here it becomes an empty, non-null string, while
    // placeholderItem passes the null on.
    return body.isNull() ? QStringLiteral("") : body;
}

QString EventActivityItemProvider::subjectForActivityType(const QString &) const
{
    return shareTitleForEvent(m_event);
}

QString EventActivityItemProvider::shareTitleForEvent(const MovaraEventPtr &event)
{
    if (!event)
        return QString();
    // Filled by replacement, never as a format: the name may hold "%1".
    return QStringLiteral("Event from ") + Global::appName() + QLatin1Char(' ') + event->eventName;
}

QString EventActivityItemProvider::shareBodyForEvent(const MovaraEventPtr &event)
{
    if (!event)
        return QString();
    // Strict parsing makes a malformed address invalid, where the tolerant mode would try to
    // repair it. The body then shows the trimmed original text, not QUrl's rendering; an event
    // "Fun Run" without a usable link reads "Fun Run()".
    const QUrl link(event->eventDetailsURL.trimmed(), QUrl::StrictMode);
    const QString shownLink =
        link.isValid() && platform::ui::isOpenableWebAddress(link) ? event->eventDetailsURL.trimmed() : QString();
    const QString app = Global::appName();
    return QStringLiteral("I found this event on the ") + app + QStringLiteral(" iOS app - check it out! \n\n ")
           + event->eventName + QLatin1Char('(') + shownLink + QStringLiteral(")\n\n Get the ") + app
           + QStringLiteral(" app for your iOS phone. Free download. \n\n ")
           + AppSettings::stringValue(kProductPageURL);
}
