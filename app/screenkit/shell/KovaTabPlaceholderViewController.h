#pragma once

#include <QLabel>
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"

#include <QPointer>

// Stands in for a tab's root screen until that screen exists: the trainer's
// background with the tab's title in the middle.
class KovaTabPlaceholderViewController : public KovaTrainerBackgroundViewController
{
    Q_OBJECT

public:
    explicit KovaTabPlaceholderViewController(const QString &title);

    QLabel *titleLabel() const { return m_titleLabel; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_placeholderTitle;
    QPointer<QLabel> m_titleLabel;
};
