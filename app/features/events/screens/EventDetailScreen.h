#pragma once

#include "app/services/events/MovaraEvent.h"

#include "platform/ui/ViewController.h"

#include <memory>

// The event page as the lists open it: whatever is registered in the
// storyboard registry under "Main"/"KovaEventDetailViewController"
// (KovaEventDetailViewController::registerInStoryboard()), given the event
// through its "event" property (a MovaraEventPtr). With nothing registered
// (tests of the lists alone), a plain screen titled with the event's name
// stands in.
namespace EventDetailScreen {

inline const QString kStoryboard = QStringLiteral("Main");
inline const QString kIdentifier = QStringLiteral("KovaEventDetailViewController");
inline const char *const kEventProperty = "event";

// The page for `event`, bottom bar hidden, ready to push.
std::shared_ptr<platform::ui::ViewController> makeForEvent(const MovaraEventPtr &event);

} // namespace EventDetailScreen
