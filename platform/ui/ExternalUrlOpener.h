#pragma once

#include <QUrl>

#include <functional>

namespace platform::ui {

// Opens a URL outside the app, in the desktop's handler for it. Tests
// replace the handler to record what would have been opened. Main thread.
class ExternalUrlOpener
{
public:
    using Handler = std::function<bool(const QUrl &url)>;

    ExternalUrlOpener() = delete;

    static bool open(const QUrl &url);
    // An empty handler restores the desktop.
    static void setHandlerForTesting(Handler handler);
};

} // namespace platform::ui
