#pragma once

#include <QImage>
#include <QList>

#include <functional>
#include <memory>

class Badge;
class MobileUser;
class WorkoutLogRecord;

namespace platform::ui {
class ViewController;
}

// What the post-workout screens ask of features that other parts of the app
// provide: the badges a workout earned with their congratulation screen,
// the share sheet with the community share composer, and the workout
// upload. Each is an interface with one process-wide installed instance;
// the default instance is what the app does while the feature is missing
// (no badges, no share sheet, no upload), never a pretence of doing it.
// Main thread only.

// The badges a finished workout newly earned.
class BadgePopUpProvider
{
public:
    virtual ~BadgePopUpProvider() = default;
    // In the order they are to be shown.
    virtual QList<std::shared_ptr<Badge>> getBadgesForPopUp() { return {}; }
    // The congratulation on one badge for `user` (null when signed out);
    // runs `onDismiss` once it has been dismissed. Null: nothing to show.
    virtual std::shared_ptr<platform::ui::ViewController>
    badgeCongratulation(const std::shared_ptr<MobileUser> &, const std::shared_ptr<Badge> &,
                        std::function<void()>)
    {
        return nullptr;
    }

    static BadgePopUpProvider &current();
    // Null restores the default.
    static void setCurrent(std::shared_ptr<BadgePopUpProvider> provider);
};

// Where a screenshot is shared to.
enum SharePlatform { SharePlatformNone = 0, SharePlatformCommunity = 1, SharePlatformFacebook = 2 };

// The share sheet and the community post composer, for the workout-complete
// screen and the badge screens alike. The community feature installs the
// real one at start-up; until then the default shows nothing, and screens
// that ask isInstalled() hide their share buttons.
class ShareSheetProvider
{
public:
    // The sheet's content type for a screenshot, and the composer's post
    // kinds (the badge screens post 0, the workout-complete screen 1 or 2).
    static constexpr int kContentTypeScreenshot = 2;
    static constexpr int kPostKindBadge = 0;
    static constexpr int kPostKindWorkout = 1;
    static constexpr int kPostKindProgramme = 2;

    virtual ~ShareSheetProvider() = default;
    // Offers the platforms for `thumbnail` (content type as the sheet knows
    // it) over the window of `from` and calls `chosen` with the one picked
    // (only SharePlatformCommunity or SharePlatformFacebook), once the sheet
    // has gone. The default shows nothing and never calls back.
    virtual void showShareSheet(platform::ui::ViewController &, const QImage &, int,
                                std::function<void(int platform)>)
    {
    }
    // The community post composer for `image` with the post kind;
    // `onPosted` runs after a post, once the composer has gone. Null: none
    // available.
    virtual std::shared_ptr<platform::ui::ViewController> communityShareScreen(const QImage &, int,
                                                                               std::function<void()>)
    {
        return nullptr;
    }

    static ShareSheetProvider &current();
    // Whether a provider other than the default is installed.
    static bool isInstalled();
    // Null restores the default.
    static void setCurrent(std::shared_ptr<ShareSheetProvider> provider);
};

// Uploads a finished workout log to the web service.
class WorkoutLogUploader
{
public:
    virtual ~WorkoutLogUploader() = default;
    // This base uploads nothing and calls neither block: the log stays
    // marked not uploaded for the next sync. The seam's default instance is
    // the web API's upload (WorkoutNetworkUploader).
    virtual void syncWorkoutLog(const std::shared_ptr<WorkoutLogRecord> &, std::function<void()>,
                                std::function<void()>)
    {
    }

    static WorkoutLogUploader &current();
    static void setCurrent(std::shared_ptr<WorkoutLogUploader> uploader);
    // What makes the default instance: the program's launch installs the
    // web API's upload (WorkoutNetworkUploader, sync/, above coaching);
    // without a factory the default uploads nothing.
    using DefaultFactory = std::function<std::shared_ptr<WorkoutLogUploader>()>;
    static void setDefaultFactory(DefaultFactory factory);
};
