#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {

class ViewController;

// Stands in for storyboards: screens register a factory under the
// storyboard's name and the screen's identifier, and callers instantiate by
// those names as they would from the storyboard.
class StoryboardRegistry
{
public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    static StoryboardRegistry &shared();

    // A second registration under the same names replaces the first.
    void registerController(const QString &storyboard, const QString &identifier, Factory factory);
    void unregisterController(const QString &storyboard, const QString &identifier);
    bool contains(const QString &storyboard, const QString &identifier) const;
    // A new screen, or nullptr (with a warning) for unknown names.
    std::shared_ptr<ViewController> instantiate(const QString &storyboard, const QString &identifier) const;

private:
    static QString key(const QString &storyboard, const QString &identifier);

    QHash<QString, Factory> m_factories;
};

} // namespace platform::ui
