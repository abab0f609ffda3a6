#pragma once

#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QStringList>

// "Pace Descriptions": the steady, tempo and fast paces, each with what it
// feels like; a tap plays the current trainer's explanation of that pace
// (stopping any clip first) and leaving the screen stops it. Registered in
// the storyboard registry; nothing opens it. Main thread only.
class PaceHelpViewController : public platform::ui::ViewController,
                               private platform::ui::TableViewDataSource,
                               private platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static inline const QString kStoryboard = QStringLiteral("SettingsStoryboard");
    static inline const QString kIdentifier = QStringLiteral("PaceHelpViewController");
    static constexpr double kRowHeight = 80;

    PaceHelpViewController();
    ~PaceHelpViewController() override;

    static void registerInStoryboard();
    static bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }
    // The trainer audio type a row plays: 21 steady, 20 tempo, 22 fast.
    static int audioTypeForRow(int row);

    const QStringList &paceNames() const { return m_paceNames; }
    const QStringList &paceDescriptions() const { return m_paceDescriptions; }
    platform::ui::TableView *tableView() const { return m_tableView; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

    QStringList m_paceNames;
    QStringList m_paceDescriptions;
    QPointer<platform::ui::TableView> m_tableView;
};
