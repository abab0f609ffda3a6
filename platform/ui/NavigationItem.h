#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace platform::ui {

class BarButtonItem;

// What the navigation bar shows while its screen is on top: the title (or a
// title widget), the left and right buttons, and what the next screen's back
// button says. The screen's setTitle() sets the title too.
class NavigationItem : public QObject
{
    Q_OBJECT

public:
    explicit NavigationItem(const QString &title = QString());
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // Shown in place of the title label; the item owns the widget.
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);

    // Caption of the back button of the screen pushed above this one; the
    // title when empty.
    QString backButtonTitle() const { return m_backButtonTitle; }
    void setBackButtonTitle(const QString &title);
    // A left button always replaces the back button; this hides it too.
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

signals:
    void changed();

private:
    QString m_title;
    QPointer<QWidget> m_titleView;
    std::shared_ptr<BarButtonItem> m_left;
    std::shared_ptr<BarButtonItem> m_right;
    QString m_backButtonTitle;
    bool m_hidesBackButton = false;
};

} // namespace platform::ui
