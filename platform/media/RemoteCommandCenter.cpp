#include "platform/media/RemoteCommandCenter.h"

namespace platform::media {

RemoteCommand::Target RemoteCommand::addTarget(Handler handler)
{
    const Target target = m_nextTarget++;
    m_targets.emplace(target, std::move(handler));
    return target;
}

void RemoteCommand::removeTarget(Target target)
{
    m_targets.erase(target);
}

void RemoteCommand::removeAllTargets()
{
    m_targets.clear();
}

RemoteCommandHandlerStatus RemoteCommand::trigger()
{
    if (!m_enabled || m_targets.empty())
        return RemoteCommandHandlerStatusCommandFailed;
    // A handler may remove targets (its owner may go away): a target removed
    // meanwhile does not run; one added meanwhile waits for the next press.
    QList<Target> pressed;
    for (const auto &entry : m_targets)
        pressed.append(entry.first);
    RemoteCommandHandlerStatus answer = RemoteCommandHandlerStatusSuccess;
    for (const Target target : std::as_const(pressed)) {
        const auto it = m_targets.find(target);
        if (it == m_targets.end())
            continue;
        const Handler handler = it->second; // the handler may remove itself
        const RemoteCommandHandlerStatus status = handler ? handler() : RemoteCommandHandlerStatusCommandFailed;
        if (answer == RemoteCommandHandlerStatusSuccess)
            answer = status;
    }
    return answer;
}

RemoteCommandCenter &RemoteCommandCenter::sharedCommandCenter()
{
    static RemoteCommandCenter center;
    return center;
}

RemoteCommand &RemoteCommandCenter::command(Kind kind)
{
    return m_commands[kind];
}

void RemoteCommandCenter::reset()
{
    m_commands.clear();
}

} // namespace platform::media
