#pragma once

#include "app/events/MovaraEvent.h"

#include "platform/ui/ViewController.h"

#include <memory>

// The event page as the lists open it: whatever is registered in the
// storyboard registry under "Main"/"KovaEventDetailViewController". Until
// the real page registers itself there, a plain screen titled with the
// event's name stands in. A registered screen receives the event when it
// implements EventDetailReceiver.
namespace EventDetailScreen {

inline const QString kStoryboard = QStringLiteral("Main");
inline const QString kIdentifier = QStringLiteral("KovaEventDetailViewController");

class EventDetailReceiver
{
public:
    virtual ~EventDetailReceiver() = default;
    virtual void setEvent(const MovaraEventPtr &event) = 0;
};

// The page for `event`, bottom bar hidden, ready to push.
std::shared_ptr<platform::ui::ViewController> makeForEvent(const MovaraEventPtr &event);

} // namespace EventDetailScreen
