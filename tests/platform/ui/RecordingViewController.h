/*
 * Turns life-cycle callbacks into lines of text: the overrides pass a fixed event word to one
 * append method, which puts the screen's name in front, and a test compares the list with an
 * expected sequence.
 */
#pragma once

#include "platform/ui/ViewController.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kova::test {

// A screen that writes each life-cycle call as "name:event" into a log that
// several screens share, so a test can check the order across screens.
class RecordingViewController : public platform::ui::ViewController
{
public:
    RecordingViewController(QString name, std::shared_ptr<QStringList> log)
        : m_name(std::move(name)), m_log(std::move(log))
    {
        // Reads the member because the parameter has already been moved from. Title and log prefix
        // are thus the same text.
        setTitle(m_name);
    }

    static std::shared_ptr<RecordingViewController> make(const QString &name,
                                                         const std::shared_ptr<QStringList> &log)
    {
        return std::make_shared<RecordingViewController>(name, log);
    }

    // Off by default, since layout can run any number of times and would upset exact comparisons
    // of the log.
    bool recordLayout = false;

    void record(const QString &event) { m_log->append(m_name + QLatin1Char(':') + event); }

protected:
    void viewDidLoad() override { record(QStringLiteral("load")); }
    void viewWillAppear(bool) override { record(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { record(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { record(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { record(QStringLiteral("didDisappear")); }
    void viewDidLayoutSubviews() override
    {
        if (recordLayout)
            record(QStringLiteral("layout"));
    }

public:
    // A null parent means the screen is being removed, so it is logged as leaving.
    void willMoveToParentViewController(ViewController *parent) override
    {
        record(parent ? QStringLiteral("willMove") : QStringLiteral("willLeave"));
    }
    void didMoveToParentViewController(ViewController *parent) override
    {
        record(parent ? QStringLiteral("didMove") : QStringLiteral("didLeave"));
    }
private:
    QString m_name;
    std::shared_ptr<QStringList> m_log;
};

} // namespace kova::test
