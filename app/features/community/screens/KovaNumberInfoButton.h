#pragma once

#include "platform/views/Button.h"
#include "platform/views/View.h"

#include <QLabel>
#include <QPointer>

// A counter of the community header: a number over a caption, with an
// optional vertical line at its right edge. Its labels let touches through
// to the button.
class KovaNumberInfoButton : public platform::ui::Button
{
    Q_OBJECT
public:
    explicit KovaNumberInfoButton(QWidget *parent = nullptr);

    QString num() const { return m_num; }
    void setNum(const QString &num);
    QString name() const { return m_name; }
    void setName(const QString &name);
    bool hideLineView() const { return m_hideLineView; }
    void setHideLineView(bool hide);

    QLabel *numLabel();
    QLabel *nameLabel();
    platform::ui::View *lineView();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    void nameAfterLabels();

    QString m_num;
    QString m_name;
    bool m_hideLineView = false;
    QPointer<QLabel> m_numLabel;
    QPointer<QLabel> m_nameLabel;
    QPointer<platform::ui::View> m_lineView;
};
