#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace platform::ui {

class AlertView;

// Told about an alert's buttons; every call has a do-nothing default.
class AlertViewDelegate
{
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView &, int) {}
    virtual void didPresentAlertView(AlertView &) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView &, int) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView &, int) {}
};

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput };

// What an alert shows; a plain value, so any thread can describe an alert
// and have it built on the main thread (AlertView::showOnMainThread).
struct AlertSpec
{
    QString title;
    QString message;
    AlertViewDelegate *delegate = nullptr;
    QString cancelButtonTitle;
    QStringList otherButtonTitles;
    AlertViewStyle style = AlertViewStyle::Default;
};

// A modal alert with a title, a message, buttons and optionally a text
// field. Button indices: the cancel button (when given) is 0, the other
// buttons follow in the order given or added. Titles, messages and button
// titles are always shown as plain text, never interpreted as markup.
// Create it with new on the main thread; it deletes itself after it has
// been dismissed and the delegate told.
class AlertView : public QDialog
{
    Q_OBJECT
public:
    // The phone's alert width, in points.
    static constexpr int kWidth = 270;

    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
              const QString &cancelButtonTitle, const QStringList &otherButtonTitles, QWidget *parent = nullptr);
    explicit AlertView(const AlertSpec &spec, QWidget *parent = nullptr);
    ~AlertView() override;

    // Builds and shows the alert on the main thread: at once when called
    // there, otherwise queued to it without waiting. `configure` runs on
    // the new alert (main thread) before it is shown.
    static void showOnMainThread(const AlertSpec &spec, std::function<void(AlertView &)> configure = {});
    // Alerts shown and not yet dismissed, oldest first.
    static QList<AlertView *> visibleAlerts();

    QString title() const;
    void setTitle(const QString &title);
    QString message() const;
    void setMessage(const QString &message);

    AlertViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }

    int addButtonWithTitle(const QString &title);
    QString buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(m_buttons.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    // Makes an existing button the cancel button (Escape presses it).
    void setCancelButtonIndex(int index);
    // -1 when there are no other buttons.
    int firstOtherButtonIndex() const;

    AlertViewStyle alertViewStyle() const { return m_style; }
    void setAlertViewStyle(AlertViewStyle style);
    // The text field of an input style (index 0); null otherwise.
    QLineEdit *textFieldAtIndex(int index) const;

    // Shows the alert over the active window, if any: modal, in the middle
    // of the window (and staying there as the window moves or changes
    // size), the window behind it dimmed until the alert goes.
    void show();
    // Dismisses as if the button had been tapped: the delegate hears the
    // click, will-dismiss and did-dismiss with `index`.
    void dismissWithClickedButtonIndex(int index, bool animated = true);

    // Test and screen access to the button widgets.
    QPushButton *buttonAtIndex(int index) const;

protected:
    void reject() override; // Escape: the cancel button, when there is one
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void relayoutButtons();
    void buttonTapped(int index);
    void placeOverWindow();
    void leaveWindow();

    AlertViewDelegate *m_delegate = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QLineEdit *m_textField = nullptr;
    QWidget *m_buttonArea = nullptr;
    QList<QPushButton *> m_buttons;
    int m_cancelIndex = -1;
    AlertViewStyle m_style = AlertViewStyle::Default;
    bool m_dismissed = false;
    QPointer<QWidget> m_window; // the window it shows over and dims
};

} // namespace platform::ui
