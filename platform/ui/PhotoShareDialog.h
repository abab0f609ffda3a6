#pragma once

#include "platform/foundation/Error.h"

#include <QImage>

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

// Posts a photo to the social network. The desktop has no such service, so
// every share fails ("PhotoShareDialog" error domain, code 1) and the
// delegate hears it on the next turn of the event loop; a delegate gone by
// then hears nothing.
class PhotoShareDialog
{
public:
    static inline const QString kErrorDomain = QStringLiteral("PhotoShareDialog");
    static constexpr int kErrorNoService = 1;

    // `userGenerated` marks a photo the user took (false for screenshots).
    static void show(ViewController *from, const QImage &photo, bool userGenerated,
                     std::weak_ptr<PhotoShareDialogDelegate> delegate);
};

} // namespace platform::ui
