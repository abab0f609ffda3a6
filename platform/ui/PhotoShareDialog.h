#pragma once

#include "platform/foundation/Error.h"

#include <QImage>

#include <functional>
#include <memory>

namespace platform::ui {

class ViewController;

// Told how a photo share ended, on the main thread, after show() returned.
class PhotoShareDialogDelegate
{
public:
    virtual ~PhotoShareDialogDelegate() = default;
    virtual void photoShareDidComplete() {}
    virtual void photoShareDidFail(const platform::Error &) {}
    virtual void photoShareDidCancel() {}
};

enum class PhotoShareOutcome { Completed, Failed, Cancelled };

// Posts a photo to the social network. The desktop has no such service, so
// every share fails ("PhotoShareDialog" error domain, code 1) and the
// delegate hears it on the next turn of the event loop; a delegate gone by
// then hears nothing. Tests install a handler that sees the photo and
// chooses how the share ends (a failure then has code 2).
class PhotoShareDialog
{
public:
    static inline const QString kErrorDomain = QStringLiteral("PhotoShareDialog");
    static constexpr int kErrorNoService = 1;
    static constexpr int kErrorShareFailed = 2;

    using Handler = std::function<PhotoShareOutcome(const QImage &photo, bool userGenerated)>;
    // An empty handler puts the desktop's answer back.
    static void setHandlerForTesting(Handler handler);

    // `userGenerated` marks a photo the user took (false for screenshots).
    static void show(ViewController *from, const QImage &photo, bool userGenerated,
                     std::weak_ptr<PhotoShareDialogDelegate> delegate);
};

} // namespace platform::ui
