/*
 * Declares a screen that takes on the data source and delegate roles of its table and the delegate
 * role of its alert, so one object can answer for rows, heights, taps and alert buttons. The
 * workout is named from outside by its guid, and the list is held as untyped variants. The widgets
 * are held through guarded pointers, while the network helper is shared.
 */
#pragma once

#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/views/ActivityIndicatorView.h"
#include "platform/views/AlertView.h"

#include <QPointer>
#include <QVariantList>

#include <memory>

class WorkoutNetworkHelper;

// Who gave one synced workout a high five: a row per giver (none for an
// empty answer); a row opens the giver's profile. Signed out, only the
// "Must Log In" alert shows and its OK returns. The list loads once.
class WorkoutHighFiveViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::AlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 70;
    static inline const QString kNibName = QStringLiteral("WorkoutHighFiveViewController");
    static inline const QString kHighFiveLine = QStringLiteral("gave you a high five!");
    static inline const QString kMustLogInTitle = QStringLiteral("Must Log In");
    static inline const QString kMustLogInMessage =
        QStringLiteral("Please log in on the Buddies tab to see High Five details");

    WorkoutHighFiveViewController();
    ~WorkoutHighFiveViewController() override;

    QString workoutGuid() const { return m_workoutGuid; }
    // Only stores the guid: it starts no load and refreshes no list, so set it before the load
    // that should use it.
    void setWorkoutGuid(const QString &guid) { m_workoutGuid = guid; }
    // Returned by value: the list is implicitly shared, so this is cheap, and a caller's changes
    // do not reach the screen's own list.
    QVariantList highFiveArray() const { return m_highFiveArray; }
    platform::ui::TableView *highFiveTableView() const { return m_highFiveTableView; }
    platform::ui::ActivityIndicatorView *spinner() const { return m_spinner; }

    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

    void alertViewClickedButtonAtIndex(platform::ui::AlertView &alert, int index) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void loadHighFives();

    QString m_workoutGuid;
    QVariantList m_highFiveArray;
    // std::shared_ptr fixes its deleter where the object is created, so the forward declaration is
    // enough in this header.
    std::shared_ptr<WorkoutNetworkHelper> m_networkHelper;
    // A QPointer does not own its widget and turns null when the widget is destroyed, so the
    // getters above can return null.
    QPointer<platform::ui::TableView> m_highFiveTableView;
    QPointer<platform::ui::ActivityIndicatorView> m_spinner;
    QPointer<platform::ui::AlertView> m_alert;
};
