#pragma once

#include "platform/ui/ViewController.h"

#include <QFont>
#include <QString>

#include <functional>

class QLabel;

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// The variants of the educational panel, each shown by one feature.
enum EducationalPanelType {
    EducationalPanelTypeAudioCues = 0,      // before the first workout
    EducationalPanelTypeConnectFriends = 1, // the community tab, once
    EducationalPanelTypeKeyFeatures = 2,    // after a finished workout
    EducationalPanelTypeSignIn = 3,         // the welcome screen's "Skip"
    EducationalPanelTypeSignUpEvents = 4,   // the race sign-up screen with nothing to show
};

// A full-screen picture with a title and a button that closes it. Set the
// type and the dismiss block before the panel is shown.
class KovaEducationalPanelViewController : public platform::ui::ViewController
{
    Q_OBJECT

public:
    struct Content
    {
        QString title;
        QFont titleFont;
        QString imageName;
    };
    // The title, its font and the picture of `type`; types outside the five
    // show the first.
    static Content contentForType(int type);

    int educationalType() const { return m_educationalType; }
    void setEducationalType(int type) { m_educationalType = type; }
    // Runs once the panel's presentation has been dismissed.
    void setDismissBlock(std::function<void()> block) { m_dismissBlock = std::move(block); }

    // Dismisses the presentation the panel belongs to, then runs the block.
    void didClickCloseButton();

    platform::ui::ImageView *bgImageView() const { return m_bgImageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subTitleLabel() const { return m_subTitleLabel; }
    platform::ui::Button *dismissButton() const { return m_dismissButton; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void showNavigationBarForType();

    int m_educationalType = EducationalPanelTypeAudioCues;
    std::function<void()> m_dismissBlock;
    platform::ui::ImageView *m_bgImageView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_subTitleLabel = nullptr;
    platform::ui::Button *m_dismissButton = nullptr;
};
