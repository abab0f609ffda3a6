#include "app/network/AlertPresenter.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcAlert, "kova.app.alert")

class LoggingAlertPresenter : public AlertPresenter
{
public:
    void presentAlert(const QString &title, const QString &, const QList<Action> &) override
    {
        qCInfo(lcAlert) << "alert not shown (no presenter installed):" << title;
    }
};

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
        presenter = std::make_shared<LoggingAlertPresenter>();
    return presenter;
}

void AlertPresenter::setCurrent(std::shared_ptr<AlertPresenter> presenter)
{
    installed() = std::move(presenter);
}
