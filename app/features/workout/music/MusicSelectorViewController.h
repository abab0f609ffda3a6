#pragma once

#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/views/ImageView.h"

#include <QPointer>

#include <memory>

namespace platform::ui {
class Switch;
}

// The music settings ("Music"): section "Music Selection" chooses no music,
// a playlist, an album, an artist or all music; section "Music Settings"
// switches repeat on or off. Shown as the root of a navigation controller
// presented by the music bar. Choices are stored at once (MusicChoice);
// the workout screen applies them when it shows again. Main thread only.
class MusicSelectorViewController : public platform::ui::ViewController,
                                    private platform::ui::TableViewDataSource,
                                    private platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static inline const QString kCellIdentifier = QStringLiteral("Cell");
    static inline const QString kSwitchCellIdentifier = QStringLiteral("SettingsViewAudioSwitchCell");
    // Music repeats when the chosen music lasts at most this long.
    static constexpr float kRepeatThreshold = 2400.0f;

    static std::shared_ptr<MusicSelectorViewController> create();

    platform::ui::TableView *musicTableView() const { return m_musicTableView; }
    // The repeat switch of the visible "Repeat" row; null when not shown.
    platform::ui::Switch *repeatSwitch() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfSections(platform::ui::TableView *) override { return 2; }
    int numberOfRowsInSection(platform::ui::TableView *, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(platform::ui::TableView *, int) override;
    QWidget *viewForHeaderInSection(platform::ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

    void repeatSwitchChanged(bool on);
    void chooseNoMusic();
    void chooseAllMusic();
    void showDetail(int displayType);
    void hideBarAndDismiss();

    QPointer<platform::ui::TableView> m_musicTableView;
    QPointer<platform::ui::ImageView> m_background;
    // "All music" was chosen and waits for the folder to be read.
    bool m_waitingForMusic = false;
};
