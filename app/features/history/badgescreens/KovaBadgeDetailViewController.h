#pragma once

#include "app/features/history/badgescreens/KovaBadgeShareScreen.h"

class QLabel;

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// One badge of a user: its medal, name and message, when it was earned and
// how many people earned it this year. Opened from a tile of the badge list.
class KovaBadgeDetailViewController : public KovaBadgeShareScreen
{
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("KovaBadgeDetailViewController");
    static inline const QString kNotEarned = QStringLiteral("Not earned yet");

    void setIsForShare(bool isForShare) override;
    void didClickCloseButton();

    platform::ui::Button *closeButton() const { return m_closeButton; }
    QLabel *nameLabel() const { return m_nameLabel; }
    platform::ui::ImageView *badgeImageView() const { return m_badgeImageView; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QLabel *earnedDateLabel() const { return m_earnedDateLabel; }
    QLabel *earnedNumberLabel() const { return m_earnedNumberLabel; }
    platform::ui::Button *shareButton() const { return m_shareButton; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showMessage(bool withName);

    platform::ui::Button *m_closeButton = nullptr;
    QLabel *m_nameLabel = nullptr;
    platform::ui::ImageView *m_badgeImageView = nullptr;
    QLabel *m_messageLabel = nullptr;
    QLabel *m_earnedDateLabel = nullptr;
    QLabel *m_earnedNumberLabel = nullptr;
    platform::ui::Button *m_shareButton = nullptr;
};
