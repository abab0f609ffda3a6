#pragma once

#include <QImage>

#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}

// What the badge screens ask of the community's sharing feature: the share
// sheet that offers the platforms for a picture, and the post composer.
// Nothing is installed until that feature provides it; until then the badge
// screens hide their share buttons. Main thread only.
class BadgeShareProvider
{
public:
    // The sheet's content type for a badge picture, and the composer's post
    // type for a badge post.
    static constexpr int kBadgeContentType = 2;
    static constexpr int kBadgePostType = 0;

    virtual ~BadgeShareProvider() = default;
    // Shows the sheet over `from` with `thumbnail` and calls `chosen` with the
    // platform the user picks (1 community feed, 2 social network).
    virtual void showShareSheet(platform::ui::ViewController &from, const QImage &thumbnail, int contentType,
                                std::function<void(int platform)> chosen) = 0;
    // The composer for `sharedImage` with the post type; `successBlock` runs
    // after a post, once the composer has closed. Null: none available.
    virtual std::shared_ptr<platform::ui::ViewController>
    shareComposer(const QImage &sharedImage, int postType, std::function<void()> successBlock) = 0;

    // The installed provider; null while none is.
    static BadgeShareProvider *current();
    // Null removes it.
    static void setCurrent(std::shared_ptr<BadgeShareProvider> provider);
};
