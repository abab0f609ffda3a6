#pragma once

#include "app/services/coaching/PostWorkoutSeams.h"

// The community's share sheet and post composer behind ShareSheetProvider:
// a new DXShareView over the key window for each share (its choice reported
// once the sheet has gone, Community or the social network only) and a
// KovaShareViewController for the picture. Main thread only.
class SocialShareProvider : public ShareSheetProvider
{
public:
    void showShareSheet(platform::ui::ViewController &from, const QImage &thumbnail, int contentType,
                        std::function<void(int platform)> chosen) override;
    std::shared_ptr<platform::ui::ViewController> communityShareScreen(const QImage &image, int postKind,
                                                                       std::function<void()> onPosted) override;

    // Makes it the installed provider (start-up).
    static void install();
};
