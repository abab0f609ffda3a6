/*
 * Rewrites a screen's modal style just before it is presented, either through the process-wide
 * hook that load() installs or directly in jf_presentViewController(); both routes end in
 * applyRule().
 */
#include "app/screenkit/shell/ViewControllerJumpforward.h"

using platform::ui::ModalPresentationStyle;
using platform::ui::ViewController;

namespace ViewControllerJumpforward {

namespace {

void applyRule(ViewController &controller)
{
    controller.setModalPresentationStyle(presentationStyleFor(controller.modalPresentationStyle()));
}

} // namespace

void load()
{
    ViewController::setPresentationHook(applyRule);
}

ModalPresentationStyle presentationStyleFor(ModalPresentationStyle style)
{
    switch (style) {
    case ModalPresentationStyle::Automatic:
    case ModalPresentationStyle::PageSheet:
        return ModalPresentationStyle::FullScreen;
    default:
        return style;
    }
}

void jf_presentViewController(ViewController &presenter, const std::shared_ptr<ViewController> &controller,
                              bool animated, std::function<void()> completion)
{
    if (!controller)
        return;
    // With the hook installed the rule may run twice on one screen. FullScreen maps to itself, so
    // a second pass changes nothing.
    applyRule(*controller);
    presenter.presentViewController(controller, animated, std::move(completion));
}

} // namespace ViewControllerJumpforward
