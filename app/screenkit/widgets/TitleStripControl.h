#pragma once

#include "platform/views/Control.h"
#include "platform/views/EdgeInsets.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace platform::ui {
class ViewAnimation;
}

// A row of equal-width titles with a coloured stripe under the selected one.
// A touch on another title selects it, moves the stripe over 0.25 s and
// then reports the new index: the value-changed event to the targets (only
// while the strip is inside a view) and the index change block. Tab
// reaches the strip; Left and Right choose the neighbouring title as a
// touch does.
//
// The titles' font is the widget's own font() (set with setFont()); it and
// the text colour take effect at the next redraw. The strip's drawing height
// is stripHeight(): the frame's height, or the height a self-sizing strip
// (one with an empty frame) gives itself. Main thread only.
class TitleStripControl : public platform::ui::Control
{
    Q_OBJECT

public:
    using IndexChangeBlock = std::function<void(int index)>;

    // The stripe's width: as wide as the selected title's text, as the
    // segment, or selectionIndicatorWidth(); any other value draws none.
    enum SelectionIndicatorMode : std::int32_t {
        SelectionIndicatorModeTextWidth = 0,
        SelectionIndicatorModeSegmentWidth = 1,
        SelectionIndicatorModeFixedWidth = 2,
    };

    static constexpr double kSelectionAnimationDuration = 0.25;

    explicit TitleStripControl(const QRect &frame, QWidget *parent = nullptr);
    // A strip with an empty frame that sizes itself to the titles.
    explicit TitleStripControl(const QStringList &sectionTitles, QWidget *parent = nullptr);

    QStringList sectionTitles() const { return m_sectionTitles; }
    void setSectionTitles(const QStringList &titles);

    int selectedIndex() const { return m_selectedIndex; }
    // Without animation, notifying.
    void setSelectedIndex(int index) { setSelectedIndex(index, false); }
    // Notifying.
    void setSelectedIndex(int index, bool animated) { setSelectedIndex(index, animated, true); }
    // Moves the stripe (over 0.25 s when animated) and, with `notify`, reports
    // the index once it has moved: the value-changed event when the strip has
    // a superview, and the index change block.
    void setSelectedIndex(int index, bool animated, bool notify);

    IndexChangeBlock indexChangeBlock() const { return m_indexChangeBlock; }
    void setIndexChangeBlock(IndexChangeBlock block) { m_indexChangeBlock = std::move(block); }

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    QColor textColorSelected() const { return m_textColorSelected; }
    void setTextColorSelected(const QColor &color);
    QColor selectionIndicatorColor() const { return m_selectionIndicatorColor; }
    void setSelectionIndicatorColor(const QColor &color);

    std::int32_t selectionIndicatorMode() const { return m_selectionIndicatorMode; }
    void setSelectionIndicatorMode(std::int32_t mode) { m_selectionIndicatorMode = mode; }

    double stripHeight() const;
    void setStripHeight(double height) { m_height = height; }
    double selectionIndicatorHeight() const { return m_selectionIndicatorHeight; }
    void setSelectionIndicatorHeight(double height) { m_selectionIndicatorHeight = height; }
    double selectionIndicatorWidth() const { return m_selectionIndicatorWidth; }
    void setSelectionIndicatorWidth(double width) { m_selectionIndicatorWidth = width; }
    double segmentWidth() const;
    void setSegmentWidth(double width) { m_segmentWidth = width; }
    platform::ui::EdgeInsets segmentEdgeInset() const { return m_segmentEdgeInset; }
    void setSegmentEdgeInset(const platform::ui::EdgeInsets &inset) { m_segmentEdgeInset = inset; }

    // The view that shows the stripe, a subview of the strip.
    QWidget *selectedSegmentLayer() const { return m_selectedSegmentLayer; }

    // The stripe's rectangle for the current selection.
    QRectF frameForSelectionIndicator() const;

    static QColor defaultSelectionIndicatorColor() { return QColor(52, 181, 229); }

protected:
    void drawContent(QPainter &painter) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyDefaults();
    void updateSegmentsRects();
    // Segment width and height from a frame that is not empty.
    void divideFrame() const;
    // A strip off screen hears of no resize until it is shown: its sizes
    // follow the frame when they are read.
    void ensureSegmentSizes() const;
    // Redraws the titles and places the stripe, unless it is on its way.
    void redraw();
    void notifyForSegmentChangeToIndex(int index);
    double textWidth(const QString &title) const;

    QStringList m_sectionTitles;
    int m_selectedIndex = 0;
    IndexChangeBlock m_indexChangeBlock;
    QColor m_textColor;
    QColor m_textColorSelected;
    QColor m_selectionIndicatorColor;
    std::int32_t m_selectionIndicatorMode = SelectionIndicatorModeTextWidth;
    mutable double m_height = 32.0;
    double m_selectionIndicatorHeight = 5.0;
    double m_selectionIndicatorWidth = 0.0;
    mutable double m_segmentWidth = 0.0;
    // The frame size the segment sizes were last worked out for.
    mutable QSize m_dividedSize;
    platform::ui::EdgeInsets m_segmentEdgeInset{0.0, 5.0, 0.0, 5.0};
    QPointer<platform::ui::View> m_selectedSegmentLayer;
    QPointer<platform::ui::ViewAnimation> m_stripeAnimation;
};
