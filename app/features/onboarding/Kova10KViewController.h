#pragma once

#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"

class QLabel;

namespace platform::ui {
class Button;
}

// Suggests the sibling edition to a user far into this edition's plan.
class Kova10KViewController : public KovaTrainerBackgroundViewController
{
    Q_OBJECT

public:
    // Design values (points at 320 x 568), scaled by rateHeight().
    static constexpr double kTitleLabelTop = 60;
    static constexpr double kDownloadButtonTop = 80;

    // Opens the sibling edition's store page, then leaves.
    void didClick10KButton();
    void didClickCloseButton();

    platform::ui::Button *downloadButton() const { return m_downloadButton; }
    platform::ui::Button *closeButton() const { return m_closeButton; }
    double titleLabelTopConstraint() const { return m_titleLabelTopConstraint; }
    double downloadButtonTopConstraint() const { return m_downloadButtonTopConstraint; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    platform::ui::Button *m_downloadButton = nullptr;
    platform::ui::Button *m_closeButton = nullptr;
    double m_titleLabelTopConstraint = kTitleLabelTop;
    double m_downloadButtonTopConstraint = kDownloadButtonTop;
};
