/*
 * Makes a new share sheet or post composer per call and keeps no state between calls, so the two
 * methods are independent; callers reach them through ShareSheetProvider once install() has made
 * this the current provider.
 */
#include "app/features/community/sharing/SocialShareProvider.h"

#include "app/features/community/sharing/DXShareView.h"
#include "app/features/community/sharing/KovaShareViewController.h"

void SocialShareProvider::showShareSheet(platform::ui::ViewController &, const QImage &thumbnail, int contentType,
                                         std::function<void(int platform)> chosen)
{
    auto *sheet = new DXShareView();
    // The caller's function moves into the block and lives as long as the block does. An empty
    // function is tolerated, and a choice of another platform is dropped here without a report.
    sheet->setShareBlock([chosen = std::move(chosen)](unsigned platform) {
        // Owners act on the community feed and the social network only.
        if (chosen && (platform == DXSharePlatformCommunity || platform == DXSharePlatformFacebook))
            chosen(int(platform));
    });
    DXShareModel model;
    model.thumbImage = thumbnail;
    sheet->showShareViewWithDXShareModel(model, unsigned(contentType));
}

std::shared_ptr<platform::ui::ViewController>
SocialShareProvider::communityShareScreen(const QImage &image, int postKind, std::function<void()> onPosted)
{
    auto composer = std::make_shared<KovaShareViewController>();
    composer->setSharedImage(image);
    composer->setSharePostType(postKind);
    composer->setSuccessBlock(std::move(onPosted));
    return composer;
}

void SocialShareProvider::install()
{
    ShareSheetProvider::setCurrent(std::make_shared<SocialShareProvider>());
}
