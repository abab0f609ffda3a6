#pragma once

#include "platform/views/View.h"

#include <QPointer>

class QLabel;
namespace platform::ui {
class ImageView;
}

// The detail page's head: the event's logo (64 x 64, loaded from its web
// address through the shared picture cache) and its name beside it, over a
// one-point line at the bottom. Placed 80 high by the page.
class KovaEventTitleView : public platform::ui::View
{
    Q_OBJECT
public:
    explicit KovaEventTitleView(QWidget *parent = nullptr);

    QString logoName() const { return m_logoName; }
    // Only an http(s) address loads; anything else leaves the frame empty.
    void setLogoName(const QString &logoName);
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    platform::ui::ImageView *logoImageView();
    QLabel *titleLabel();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    QString m_logoName;
    QString m_title;
    QPointer<platform::ui::ImageView> m_logoImageView;
    QPointer<QLabel> m_titleLabel;
    QPointer<platform::ui::View> m_lineView;
};
