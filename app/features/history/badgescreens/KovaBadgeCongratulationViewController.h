#pragma once

#include "app/features/history/badgescreens/KovaBadgeShareScreen.h"

#include <functional>

class QLabel;

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// The pop-up for a newly earned badge. Close dismisses it and, once the
// dismissal has ended, runs dismissBlock: the screen layer refuses to
// present while a dismissal runs, so a block that presents the next badge
// (the post-workout chain) must wait for it.
class KovaBadgeCongratulationViewController : public KovaBadgeShareScreen
{
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("KovaBadgeCongratulationViewController");
    static inline const QString kProductTitle = QStringLiteral("Kova Run");
    static inline const QString kOwnTitle = QStringLiteral("Congratulations!");
    static inline const QString kOwnDetail = QString::fromUtf8("You\u2019ve earned a new badge!");
    static inline const QString kOtherDetail = QStringLiteral("has earned a new badge!");
    static inline const QColor kLime = QColor::fromRgbF(0.694f, 0.996f, 0.0f);

    std::function<void()> dismissBlock() const { return m_dismissBlock; }
    void setDismissBlock(std::function<void()> block) { m_dismissBlock = std::move(block); }
    void setIsForShare(bool isForShare) override;

    void didClickCloseButton();

    platform::ui::ImageView *logoImageView() const { return m_logoImageView; }
    QLabel *appNameLabel() const { return m_appNameLabel; }
    platform::ui::Button *closeButton() const { return m_closeButton; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *earnedDetailLabel() const { return m_earnedDetailLabel; }
    platform::ui::ImageView *badgeImageView() const { return m_badgeImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *messageLabel() const { return m_messageLabel; }
    platform::ui::Button *shareButton() const { return m_shareButton; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showTexts(bool withName);

    std::function<void()> m_dismissBlock;
    platform::ui::ImageView *m_logoImageView = nullptr;
    QLabel *m_appNameLabel = nullptr;
    platform::ui::Button *m_closeButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_earnedDetailLabel = nullptr;
    platform::ui::ImageView *m_badgeImageView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    platform::ui::Button *m_shareButton = nullptr;
};
