/*
 * Maps a storyboard name and screen identifier to a factory through one hash. Registration,
 * removal and lookup build the key the same way, so names must match exactly, case included. Each
 * instantiation runs the stored factory again, and the registry itself keeps no reference to the
 * screen it returns.
 */
#include "platform/ui/StoryboardRegistry.h"

#include "platform/ui/ViewController.h"

#include <QDebug>

namespace platform::ui {

StoryboardRegistry &StoryboardRegistry::shared()
{
    static StoryboardRegistry registry;
    return registry;
}

QString StoryboardRegistry::key(const QString &storyboard, const QString &identifier)
{
    // A separator that cannot occur in either name keeps ("a/b", "c") and
    // ("a", "b/c") apart.
    return storyboard + QChar(0) + identifier;
}

void StoryboardRegistry::registerController(const QString &storyboard, const QString &identifier,
                                            Factory factory)
{
    // An empty factory is ignored, not stored, so instantiate() can call whatever it finds; an
    // earlier registration under the same names stays in place.
    if (factory)
        m_factories.insert(key(storyboard, identifier), std::move(factory));
}

void StoryboardRegistry::unregisterController(const QString &storyboard, const QString &identifier)
{
    m_factories.remove(key(storyboard, identifier));
}

bool StoryboardRegistry::contains(const QString &storyboard, const QString &identifier) const
{
    return m_factories.contains(key(storyboard, identifier));
}

std::shared_ptr<ViewController> StoryboardRegistry::instantiate(const QString &storyboard,
                                                                const QString &identifier) const
{
    const auto it = m_factories.constFind(key(storyboard, identifier));
    if (it == m_factories.constEnd()) {
        qWarning().noquote() << "StoryboardRegistry: no screen" << identifier << "in" << storyboard;
        return nullptr;
    }
    return (*it)();
}

} // namespace platform::ui
