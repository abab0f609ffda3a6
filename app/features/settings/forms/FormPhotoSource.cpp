/*
 * Keeps the registered photo source in a function-local static, empty until one is set, and hands
 * out shared ownership of it.
 */
#include "app/features/settings/forms/FormPhotoSource.h"

namespace {

std::shared_ptr<FormPhotoSource> &registered()
{
    static std::shared_ptr<FormPhotoSource> source;
    return source;
}

} // namespace

std::shared_ptr<FormPhotoSource> FormPhotoSource::shared()
{
    return registered();
}

void FormPhotoSource::setShared(std::shared_ptr<FormPhotoSource> source)
{
    registered() = std::move(source);
}
