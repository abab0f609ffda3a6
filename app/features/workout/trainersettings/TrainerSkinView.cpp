/*
 * Ties a screen to the trainer skin notification, with an observer added on load and removed on
 * destruction.
 */
#include "app/features/workout/trainersettings/TrainerSkinView.h"

#include "app/services/coaching/TrainerManager.h"

#include "platform/foundation/NotificationCenter.h"

TrainerSkinView::~TrainerSkinView()
{
    // The observer captures this screen: it must not outlive it.
    platform::NotificationCenter::defaultCenter().removeObserver(this, TrainerManager::kTrainerReskinNotification);
}

void TrainerSkinView::viewDidLoad()
{
    m_isDirty = false;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, TrainerManager::kTrainerReskinNotification,
        [this](const platform::Notification &) { viewNeedsReskinning(); });
    ViewController::viewDidLoad();
}

void TrainerSkinView::viewNeedsReskinning()
{
    m_isDirty = true;
    // A virtual call, so a derived screen's override runs; it must cope with running again without
    // a disappearance in between.
    viewWillAppear(false);
    if (QWidget *root = viewIfLoaded())
        root->update();
}
