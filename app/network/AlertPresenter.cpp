/*
 * Keeps one process-wide alert presenter in a function-local slot: current() fills an empty slot
 * with a GlobalAlertPresenter, so setCurrent(nullptr) brings the default back on the next call.
 */
#include "app/network/AlertPresenter.h"

#include "app/global/GlobalAlertPresenter.h"

namespace {

std::shared_ptr<AlertPresenter> &installed()
{
    static std::shared_ptr<AlertPresenter> presenter;
    return presenter;
}

} // namespace

std::shared_ptr<AlertPresenter> AlertPresenter::current()
{
    auto &presenter = installed();
    if (!presenter)
        presenter = std::make_shared<GlobalAlertPresenter>();
    return presenter;
}

void AlertPresenter::setCurrent(std::shared_ptr<AlertPresenter> presenter)
{
    installed() = std::move(presenter);
}
