#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace platform::ui {
class Button;
}

// The search field of the friend lists: a one-line field with a
// placeholder, whose Return key is the search key, and a Cancel button. Its
// text uses the system font of 13 points. The owner is told of the two
// buttons through blocks.
class SearchFriendsBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;

    explicit SearchFriendsBar(QWidget *parent = nullptr);

    QLineEdit *textField() const { return m_field; }
    QString text() const;
    void setText(const QString &text);
    void setPlaceholder(const QString &placeholder);
    QString placeholder() const;
    void setShowsCancelButton(bool shows);
    platform::ui::Button *cancelButton() const { return m_cancel; }
    void setTintColor(const QColor &color);
    void setBackgroundImage(const QPixmap &image);

    // The field gives up the keyboard.
    void resignFirstResponder();
    void becomeFirstResponder();

    std::function<void()> onSearchButtonClicked;
    std::function<void()> onCancelButtonClicked;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_field = nullptr;
    platform::ui::Button *m_cancel = nullptr;
    QPixmap m_background;
    bool m_showsCancel = false;
};
