#pragma once

#include "platform/views/Button.h"
#include "platform/views/View.h"

#include <QColor>
#include <QList>
#include <QPointer>

#include <functional>

// The two-button units control: "lbs,mi" and "kg,km" side by side, each
// half the control, in a pill with a light border. A tap selects that
// button only and reports whether the first (miles) is selected. Main
// thread only.
class KovaUnitSwitch : public platform::ui::View
{
    Q_OBJECT

public:
    using SelectBlock = std::function<void(bool isMile)>;

    explicit KovaUnitSwitch(QWidget *parent = nullptr);
    ~KovaUnitSwitch() override;

    // Colours as the design states them; components above 1 are clamped.
    static QColor normalTitleColor();
    static QColor selectedBackgroundColor();
    static QColor borderColor();
    static constexpr double kBorderWidth = 1.5;

    bool isMile() const { return m_isMile; }
    // Selects the first button for true, the second otherwise; reports nothing.
    void setIsMile(bool isMile);
    const QList<QPointer<platform::ui::Button>> &buttonsArray() const { return m_buttonsArray; }
    void setSelectBlock(SelectBlock block) { m_selectBlock = std::move(block); }
    // The selected buttons' background; an invalid colour changes nothing.
    void setSelectedColor(const QColor &color);

    void setupBgViews();
    void didClickButton(platform::ui::Button *button);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Border;
    void layoutButtons();

    bool m_isMile = true;
    QColor m_selectedColor;
    QList<QPointer<platform::ui::Button>> m_buttonsArray;
    QPointer<Border> m_border;
    SelectBlock m_selectBlock;
};
