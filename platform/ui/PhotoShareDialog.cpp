#include "platform/ui/PhotoShareDialog.h"

#include "platform/dispatch/Dispatch.h"

namespace platform::ui {

void PhotoShareDialog::show(ViewController *, const QImage &, bool, std::weak_ptr<PhotoShareDialogDelegate> delegate)
{
    Dispatch::runOnMainThread([delegate = std::move(delegate)] {
        if (auto target = delegate.lock())
            target->photoShareDidFail(platform::Error::make(kErrorDomain, kErrorNoService,
                                                      QStringLiteral("No photo sharing service on this computer.")));
    });
}

} // namespace platform::ui
