#pragma once

#include "app/services/events/MovaraEvent.h"

#include "platform/ui/SystemShareSheet.h"

// The share sheet's item for one event: the same subject and text for
// every activity. The text carries the event's detail-page link only when
// it is an http(s) address with a host (a row gets its link when the
// detail has loaded); otherwise the parentheses stay empty. The product
// page address at its end is the app setting kProductPageURL.
class EventActivityItemProvider : public platform::ui::SystemShareSheet::ActivityItemProvider
{
public:
    static inline const QString kProductPageURL = QStringLiteral("EventShareProductPageURL");

    explicit EventActivityItemProvider(MovaraEventPtr event);

    const MovaraEventPtr &event() const { return m_event; }

    QString placeholderItem() const override;
    QString itemForActivityType(const QString &activityType) const override;
    QString subjectForActivityType(const QString &activityType) const override;

    // Null for no event.
    static QString shareTitleForEvent(const MovaraEventPtr &event);
    static QString shareBodyForEvent(const MovaraEventPtr &event);

private:
    MovaraEventPtr m_event;
};
