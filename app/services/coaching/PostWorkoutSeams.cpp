/*
 * Holds one process-wide instance per interface in a function-local static, built on first use.
 * current() returns it, and setCurrent replaces it or, given null, puts a newly made default back.
 * The uploader's default comes from a replaceable factory.
 */
#include "app/services/coaching/PostWorkoutSeams.h"

namespace {
// What a seam does while nothing else is installed.
template <typename T>
std::shared_ptr<T> makeDefault()
{
    return std::make_shared<T>();
}

WorkoutLogUploader::DefaultFactory &uploaderFactory()
{
    static WorkoutLogUploader::DefaultFactory factory;
    return factory;
}

// Must stay above installed() and install(), which would otherwise instantiate the general
// template for this type.
template <>
std::shared_ptr<WorkoutLogUploader> makeDefault<WorkoutLogUploader>()
{
    const WorkoutLogUploader::DefaultFactory &factory = uploaderFactory();
    return factory ? factory() : std::make_shared<WorkoutLogUploader>();
}

template <typename T>
std::shared_ptr<T> &installed()
{
    // The default is made once, at the first access. A factory set after that takes effect only
    // when setCurrent(nullptr) builds a new default.
    static std::shared_ptr<T> instance = makeDefault<T>();
    return instance;
}

template <typename T>
void install(std::shared_ptr<T> instance)
{
    installed<T>() = instance ? std::move(instance) : makeDefault<T>();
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
    // Tested before the move below empties the pointer.
    isInstalledFlag() = provider != nullptr;
    install(std::move(provider));
}
bool ShareSheetProvider::isInstalled() { return isInstalledFlag(); }
WorkoutLogUploader &WorkoutLogUploader::current() { return *installed<WorkoutLogUploader>(); }
void WorkoutLogUploader::setCurrent(std::shared_ptr<WorkoutLogUploader> uploader) { install(std::move(uploader)); }
void WorkoutLogUploader::setDefaultFactory(DefaultFactory factory) { uploaderFactory() = std::move(factory); }
