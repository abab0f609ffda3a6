#pragma once

#include "platform/views/EdgeInsets.h"

#include <QColor>
#include <QString>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace platform::ui {

class TableView;

// One row of a TableView. Subclasses put their views into contentView() and
// refill them each time the row is handed out again (prepareForReuse() runs
// first). The built-in labels show plain text only. Presses fall through to
// the table, which handles selection and swipes.
class TableViewCell : public QWidget
{
    Q_OBJECT

public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Default };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };

    explicit TableViewCell(Style style = Style::Default, const QString &reuseIdentifier = {},
                           QWidget *parent = nullptr);
    ~TableViewCell() override;

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    QWidget *contentView() const { return m_contentView; }
    QLabel *textLabel() const { return m_textLabel; }
    // nullptr for the Default style, which has no detail text.
    QLabel *detailTextLabel() const { return m_detailTextLabel; }
    QLabel *imageView() const { return m_imageView; }

    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);
    // A custom accessory replaces the type's mark; the cell owns it.
    QWidget *accessoryView() const { return m_accessoryView; }
    void setAccessoryView(QWidget *view);

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Clear (the default is white) lets the table's background show through.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor selectedBackgroundColor() const { return m_selectedBackgroundColor; }
    void setSelectedBackgroundColor(const QColor &color);

    // The cell's own separator inset (left and right are used); without one
    // the table's applies.
    std::optional<EdgeInsets> separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets &inset);

    // Called before the table hands the cell out again; subclasses clear
    // what the last row left behind and call the base.
    virtual void prepareForReuse();
    // The height the cell wants at `width`, used for rows of automatic
    // height. The default measures the content view's layout when there is
    // one, else the labels.
    virtual double preferredHeight(double width) const;

protected:
    // Places the content view, accessory and built-in views; subclasses that
    // override it call the base first.
    virtual void layoutSubviews();

    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showKeyboardRing();
    friend class TableView;
    // Set by the table each time it places the cell.
    void setSeparator(bool visible, const QColor &color, const EdgeInsets &tableInset);
    void setSwipeOffset(int offset);

    void refreshAccessory();

    Style m_style;
    QString m_reuseIdentifier;
    QWidget *m_contentView = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_detailTextLabel = nullptr;
    QLabel *m_imageView = nullptr;
    QLabel *m_accessoryMark = nullptr;
    QWidget *m_accessoryView = nullptr;
    AccessoryType m_accessoryType = AccessoryType::None;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selected = false;
    bool m_highlighted = false;
    // Shown round the keyboard's row when it shows no selection.
    QPointer<QWidget> m_keyboardRing;
    QColor m_backgroundColor = Qt::white;
    QColor m_selectedBackgroundColor = QColor(217, 217, 217);
    std::optional<EdgeInsets> m_separatorInset;
    bool m_separatorVisible = false;
    QColor m_separatorColor;
    EdgeInsets m_tableSeparatorInset;
    int m_swipeOffset = 0;
};

} // namespace platform::ui
