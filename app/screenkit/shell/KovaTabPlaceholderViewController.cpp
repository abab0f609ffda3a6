/*
 * Shows a tab's title in white over the trainer background. The title given at construction waits
 * in a member until viewDidLoad() makes the label, and each layout pass places that label again
 * for the current view size.
 */
#include "app/screenkit/shell/KovaTabPlaceholderViewController.h"

#include "platform/views/FontMetrics.h"

#include <QLabel>

namespace {
constexpr int kLabelHeight = 30;
// 269 + 30 / 2 = 284, half of 568.
constexpr int kLabelTop = 269; // centred on a 568-point screen
}

KovaTabPlaceholderViewController::KovaTabPlaceholderViewController(const QString &title)
    : m_placeholderTitle(title)
{
    setTitle(title);
}

void KovaTabPlaceholderViewController::viewDidLoad()
{
    m_titleLabel = new QLabel(view());
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(platform::ui::BundledFont::boldSystemFont(20));
    m_titleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_titleLabel->setText(m_placeholderTitle);
    m_titleLabel->show();
}

void KovaTabPlaceholderViewController::viewDidLayoutSubviews()
{
    // The base version refreshes rateHeight(), so it has to run before the label is placed. A view
    // 1136 high gives a scale of 2 and a label top of 538.
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    m_titleLabel->setGeometry(0, int(kLabelTop * rateHeight()), view()->width(), kLabelHeight);
}
