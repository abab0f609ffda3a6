#pragma once

#include "app/services/plan/MPMediaItem.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/views/ImageView.h"

#include <QPointer>
#include <QStringList>

#include <memory>

// Lists the playlists (display type 1), albums (2) or artists (3) of the
// user's music; picking one stores it as the workout music and closes the
// music settings. Pushed by MusicSelectorViewController. With nothing to
// list it says so in a "No Music" alert and goes back. Main thread only.
class MusicDetailViewController : public platform::ui::ViewController,
                                  private platform::ui::TableViewDataSource,
                                  private platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    enum DisplayType : int { Playlists = 1, Albums = 2, Artists = 3 };
    static inline const QString kCellIdentifier = QStringLiteral("Cell");

    static std::shared_ptr<MusicDetailViewController> create(int displayType);

    int musicDisplayType() const { return m_musicDisplayType; }
    void setMusicDisplayType(int type) { m_musicDisplayType = type; }
    platform::ui::TableView *musicDetailTableView() const { return m_musicDetailTableView; }
    const QStringList &musicItems() const { return m_musicItems; }
    const QList<MPMediaItemCollectionPtr> &playlistArray() const { return m_playlistArray; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfRowsInSection(platform::ui::TableView *, int) override { return int(m_musicItems.size()); }
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(platform::ui::TableView *, int) override;
    QWidget *viewForHeaderInSection(platform::ui::TableView *, int) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

    void loadItems();
    // More of the music folder has been read.
    void musicRead();
    void offerNothingToList();
    void showNothingToListAlert();

    int m_musicDisplayType = Playlists;
    QStringList m_musicItems;
    QList<MPMediaItemCollectionPtr> m_playlistArray;
    bool m_alertShown = false;
    bool m_appeared = false;
    QPointer<platform::ui::TableView> m_musicDetailTableView;
    QPointer<platform::ui::ImageView> m_background;
};
