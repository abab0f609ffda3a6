#include "app/services/coaching/PostWorkoutSeams.h"

#include "app/services/history/sync/WorkoutNetworkUploader.h"

namespace {
// What a seam does while nothing else is installed.
template <typename T>
struct DefaultOf
{
    using Type = T;
};
template <>
struct DefaultOf<WorkoutLogUploader>
{
    using Type = WorkoutNetworkUploader;
};

template <typename T>
std::shared_ptr<T> &installed()
{
    static std::shared_ptr<T> instance = std::make_shared<typename DefaultOf<T>::Type>();
    return instance;
}

template <typename T>
void install(std::shared_ptr<T> instance)
{
    installed<T>() = instance ? std::move(instance) : std::make_shared<typename DefaultOf<T>::Type>();
}
bool &isInstalledFlag()
{
    static bool installedOne = false;
    return installedOne;
}
} // namespace

BadgePopUpProvider &BadgePopUpProvider::current() { return *installed<BadgePopUpProvider>(); }
void BadgePopUpProvider::setCurrent(std::shared_ptr<BadgePopUpProvider> provider) { install(std::move(provider)); }
ShareSheetProvider &ShareSheetProvider::current() { return *installed<ShareSheetProvider>(); }
void ShareSheetProvider::setCurrent(std::shared_ptr<ShareSheetProvider> provider)
{
    isInstalledFlag() = provider != nullptr;
    install(std::move(provider));
}
bool ShareSheetProvider::isInstalled() { return isInstalledFlag(); }
WorkoutLogUploader &WorkoutLogUploader::current() { return *installed<WorkoutLogUploader>(); }
void WorkoutLogUploader::setCurrent(std::shared_ptr<WorkoutLogUploader> uploader) { install(std::move(uploader)); }
