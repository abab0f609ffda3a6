#pragma once

#include "platform/views/View.h"

#include <QPointer>

class QLabel;
namespace platform::ui {
class ImageView;
}

// One date tile of the detail page (62 high): an icon, a small grey title
// ("DATE") and the date text under it, on a white content view. An empty
// date shows an empty text.
class KovaEventDateView : public platform::ui::View
{
    Q_OBJECT
public:
    explicit KovaEventDateView(QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString imageName() const { return m_imageName; }
    // A bundle image name.
    void setImageName(const QString &imageName);
    QString date() const { return m_date; }
    void setDate(const QString &date);

    QLabel *titleLabel() const { return m_titleLabel; }
    platform::ui::ImageView *imageView() const { return m_imageView; }
    QLabel *textView() const { return m_textView; }
    platform::ui::View *contentView() const { return m_contentView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_title;
    QString m_imageName;
    QString m_date;
    platform::ui::View *m_contentView = nullptr;
    QLabel *m_titleLabel = nullptr;
    platform::ui::ImageView *m_imageView = nullptr;
    QLabel *m_textView = nullptr;
    platform::ui::View *m_lineView = nullptr;
};
