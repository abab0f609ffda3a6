#pragma once

#include "platform/views/View.h"

#include <QColor>
#include <QList>
#include <QStringList>

#include <functional>

namespace platform::ui {
class Button;
}

// A pill of side-by-side buttons of which one is selected (the two-choice
// row's "Male" / "Female", the units row's switch). The selected button is
// filled with the current trainer's header colour and titled in white.
class kovaSwitch : public platform::ui::View
{
    Q_OBJECT

public:
    explicit kovaSwitch(QWidget *parent = nullptr);

    QList<platform::ui::Button *> buttonsArray() const { return m_buttons; }
    QStringList titles() const { return m_titles; }
    // Called with the index when the user selects a button.
    std::function<void(int index)> selectBlock;
    int currentSelectedIndex() const { return m_currentSelectedIndex; }
    QString currentSelectedTitle() const { return m_currentSelectedTitle; }

    // One button per title across the switch; an earlier set is removed.
    // Nothing for an empty list.
    void setupWithTitles(const QStringList &titles);
    // Selects without calling selectBlock; an index out of range does nothing.
    void setSelectedIndex(unsigned index);
    void setSelectedColor(const QColor &color);
    // A button's touch-up-inside.
    void didClickButton(platform::ui::Button *button);

    // The border's colour (232/255, 232/255, 232/225 clamped to 1).
    static QColor borderColor();

protected:
    // Rows lay the switch out after setting it up: the buttons and the
    // outline follow its size.
    void resizeEvent(QResizeEvent *event) override;
    // The arrows on a button: Left and Right go along the pill, Up and Down
    // leave it for the list's rows about it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectButton(int index);
    void layoutButtons();

    QList<platform::ui::Button *> m_buttons;
    QStringList m_titles;
    QColor m_selectedColor;
    int m_currentSelectedIndex = -1;
    QString m_currentSelectedTitle;
};
