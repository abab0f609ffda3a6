#include "app/features/onboarding/Kova10KViewController.h"

#include "app/base/AppSettings.h"
#include "app/services/network/UrlOpener.h"
#include "app/screenkit/widgets/OnboardingStyle.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

#include <QLabel>
#include <QUrl>

using platform::ui::BundledFont;

namespace {
constexpr int kTitleLabelHeight = 80;
constexpr int kMessageLabelTop = 24;
constexpr int kMessageLabelHeight = 90;
constexpr int kDownloadButtonHeight = 48;
} // namespace

void Kova10KViewController::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    hideBgImageView();
    QWidget *root = view();
    OnboardingStyle::fillBackground(root);

    // The sibling edition's name as the store lists it ("Kova-10K").
    const QString sibling = AppSettings::stringValue(AppSettings::kSiblingEditionTitle).replace('-', ' ');
    m_titleLabel = ScreenLabel::make(
        root,
        {.font = BundledFont::boldSystemFont(30), .alignment = Qt::AlignHCenter | Qt::AlignTop, .wordWrap = true});
    m_titleLabel->setText(QStringLiteral("Ready for 10K?"));
    m_messageLabel = ScreenLabel::make(
        root, {.font = BundledFont::systemFont(17), .alignment = Qt::AlignHCenter | Qt::AlignTop, .wordWrap = true});
    m_messageLabel->setText(
        QStringLiteral("You have come a long way. Keep going with %1 and train for your first 10K.").arg(sibling));
    m_downloadButton = OnboardingStyle::makeActionButton(root, QStringLiteral("Get %1").arg(sibling),
                                                         kDownloadButtonHeight);
    QObject::connect(m_downloadButton, &QAbstractButton::clicked, this, [this] { didClick10KButton(); });
    m_closeButton = OnboardingStyle::makeCloseButton(root);
    QObject::connect(m_closeButton, &QAbstractButton::clicked, this, [this] { didClickCloseButton(); });
}

void Kova10KViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    // The "×" at the top is read first, then the action below it: set once
    // the screen is in its window, whose chain it joins.
    QWidget::setTabOrder(m_closeButton, m_downloadButton);
    m_titleLabelTopConstraint = kTitleLabelTop * rateHeight();
    m_downloadButtonTopConstraint = kDownloadButtonTop * rateHeight();

    const int width = view()->width();
    int y = int(m_titleLabelTopConstraint);
    // The title keeps out of the close button's column on both sides: the
    // button sits beside it, below a shown navigation bar.
    const int titleMargin = width - OnboardingStyle::closeButtonLeft(width);
    m_titleLabel->setGeometry(titleMargin, y, width - 2 * titleMargin, kTitleLabelHeight);
    y += kTitleLabelHeight + kMessageLabelTop;
    m_messageLabel->setGeometry(30, y, width - 60, kMessageLabelHeight);
    y += kMessageLabelHeight + int(m_downloadButtonTopConstraint);
    m_downloadButton->setGeometry(40, y, width - 80, kDownloadButtonHeight);
    m_closeButton->setGeometry(OnboardingStyle::closeButtonLeft(width), OnboardingStyle::closeButtonTop(*this),
                               OnboardingStyle::kCloseButtonSize, OnboardingStyle::kCloseButtonSize);
}

void Kova10KViewController::didClick10KButton()
{
    UrlOpener::current()->openURL(QUrl(AppSettings::stringValue(AppSettings::kSiblingAppStoreURL)));
    didClickCloseButton();
}

void Kova10KViewController::didClickCloseButton()
{
    // The promotion sits in the post-workout stack; the whole stack leaves.
    if (auto *navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}
