#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace platform::ui {

class ActionSheet;

// Told about an action sheet's buttons; every call has a do-nothing default.
class ActionSheetDelegate
{
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet &, int) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet &, int) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet &, int) {}
};

// A list of choices sliding up from the bottom of a window, over a dimmed
// screen. Button indices: the destructive button (when given) is 0, the
// other buttons follow, the cancel button (when given) comes last. Tapping
// the dimmed area chooses the cancel button, when there is one. It takes
// the keyboard's focus as it shows (Tab stays in it: it covers the window)
// and gives it back as it goes (CoveredFocus). Texts are
// plain text. Create it with new on the main thread; it deletes itself after
// it has been dismissed and the delegate told.
class ActionSheet : public QWidget
{
    Q_OBJECT
public:
    ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                const QString &destructiveButtonTitle, const QStringList &otherButtonTitles);
    ~ActionSheet() override;

    QString title() const;
    ActionSheetDelegate *delegate() const { return m_delegate; }
    void setDelegate(ActionSheetDelegate *delegate) { m_delegate = delegate; }

    int addButtonWithTitle(const QString &title);
    QString buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(m_titles.size()); }
    int cancelButtonIndex() const;
    int destructiveButtonIndex() const { return m_hasDestructive ? 0 : -1; }
    int firstOtherButtonIndex() const;

    // Shows the sheet over the window of `view`.
    void showInView(QWidget *view);
    // Dismisses as if the button had been chosen (will- and did-dismiss).
    void dismissWithClickedButtonIndex(int index, bool animated = true);

    QPushButton *buttonAtIndex(int index) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildButtons();
    void buttonTapped(int index);
    void placePanel();

    ActionSheetDelegate *m_delegate = nullptr;
    QString m_title;
    QString m_cancelTitle;
    QStringList m_titles; // by index
    bool m_hasDestructive = false;
    QWidget *m_panel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QList<QPushButton *> m_buttons; // by index
    QPointer<QWidget> m_host;
    bool m_dismissed = false;
};

} // namespace platform::ui
