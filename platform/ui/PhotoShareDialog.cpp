/*
 * Turns a share request into at most one delegate call: the installed handler picks the outcome
 * during show(), and a main-thread task then reports it.
 */
#include "platform/ui/PhotoShareDialog.h"

#include "platform/dispatch/Dispatch.h"

#include <optional>

namespace platform::ui {

namespace {

PhotoShareDialog::Handler &handler()
{
    // Built on first use and empty until a handler is set; show() reports the empty state as a
    // missing service.
    static PhotoShareDialog::Handler installed;
    return installed;
}

} // namespace

void PhotoShareDialog::setHandlerForTesting(Handler newHandler)
{
    handler() = std::move(newHandler);
}

void PhotoShareDialog::show(ViewController *, const QImage &photo, bool userGenerated,
                            std::weak_ptr<PhotoShareDialogDelegate> delegate)
{
    // The handler answers at once, as a dialog would when it is shown; the
    // delegate hears the outcome on the next turn, as after the dialog.
    const std::optional<PhotoShareOutcome> chosen =
        handler() ? std::optional(handler()(photo, userGenerated)) : std::nullopt;
    // The task holds the delegate weakly, so a pending result does not keep it alive; if it has
    // gone by then, the outcome is dropped.
    Dispatch::runOnMainThread([delegate = std::move(delegate), chosen] {
        auto target = delegate.lock();
        if (!target)
            return;
        // No value means no handler was installed, which gives kErrorNoService; a handler that
        // answers Failed gives kErrorShareFailed instead.
        if (!chosen) {
            target->photoShareDidFail(platform::Error::make(kErrorDomain, kErrorNoService,
                                                            QStringLiteral("No photo sharing service on this computer.")));
            return;
        }
        switch (*chosen) {
        case PhotoShareOutcome::Completed:
            target->photoShareDidComplete();
            break;
        case PhotoShareOutcome::Cancelled:
            target->photoShareDidCancel();
            break;
        case PhotoShareOutcome::Failed:
            target->photoShareDidFail(
                platform::Error::make(kErrorDomain, kErrorShareFailed, QStringLiteral("The photo could not be shared.")));
            break;
        }
    });
}

} // namespace platform::ui
