/*
 * Keeps two process-wide slots, an override and a default, and chooses between them on each
 * lookup: the override answers while it is set.
 */
#include "app/services/network/AlertPresenter.h"

namespace {

// Shows nothing: what the app does before the program has installed its
// alerts.
class NoAlertPresenter : public AlertPresenter
{
public:
    void presentAlert(const QString &, const QString &, const QList<Action> &) override {}
};

// Null here means that no override is set, which is also the initial state.
std::shared_ptr<AlertPresenter> &installed()
{
    static std::shared_ptr<AlertPresenter> presenter;
    return presenter;
}

std::shared_ptr<AlertPresenter> &installedDefault()
{
    static std::shared_ptr<AlertPresenter> presenter = std::make_shared<NoAlertPresenter>();
    return presenter;
}

} // namespace

std::shared_ptr<AlertPresenter> AlertPresenter::current()
{
    const auto &presenter = installed();
    return presenter ? presenter : installedDefault();
}

void AlertPresenter::setCurrent(std::shared_ptr<AlertPresenter> presenter)
{
    installed() = std::move(presenter);
}

void AlertPresenter::setDefault(std::shared_ptr<AlertPresenter> presenter)
{
    // Null is replaced by the silent presenter, so current() can return this slot unchecked.
    installedDefault() = presenter ? std::move(presenter) : std::make_shared<NoAlertPresenter>();
}
