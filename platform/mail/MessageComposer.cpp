/*
 * Keeps the one installed composer for the whole process and answers canSendText() from it, false
 * while none is installed.
 */
#include "platform/mail/MessageComposer.h"

namespace platform::mail {

namespace {
std::shared_ptr<MessageComposer> &installedComposer()
{
    // Created empty on first use, so it does not depend on static initialisation order.
    static std::shared_ptr<MessageComposer> composer;
    return composer;
}
} // namespace

bool MessageComposer::canSendText()
{
    const MessageComposer *composer = installed();
    return composer && composer->canSendTextNow();
}

MessageComposer *MessageComposer::installed()
{
    return installedComposer().get();
}

void MessageComposer::install(std::shared_ptr<MessageComposer> composer)
{
    installedComposer() = std::move(composer);
}

} // namespace platform::mail
