/*
 * Lays out and paints one row: a content view with a picture and up to two labels, an accessory at
 * the right, and a background and separator line that the cell paints itself. layoutSubviews()
 * gives the parts their places and runs again when the size, the accessory or the swipe offset
 * changes. Selection, colours and separator settings are only stored and take effect at the next
 * paintEvent(). preferredHeight() works without placing anything, so a height can be asked for a
 * width the cell does not have yet.
 */
#include "platform/tables/TableViewCell.h"

#include "platform/views/KeyboardControl.h"

#include "platform/views/TruncatingLabel.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

namespace {

constexpr int kMargin = 15;
// Column kept for the chevron or checkmark; an accessory view takes its own width plus kMargin
// instead.
constexpr int kAccessoryMarkWidth = 30;
constexpr double kDefaultHeight = 44;

QLabel *makeLabel(QWidget *parent, int pixelSize, const QColor &color)
{
    auto *label = new platform::ui::TruncatingLabel(parent);
    // Row texts often come from the server or the user: never rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

// The picture and labels are children of the content view, so moving that one widget in a swipe
// carries them along. Style::Default makes no detail label, so code serving every style must test
// for null.
TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
    , m_contentView(new QWidget(this))
{
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_imageView = new QLabel(m_contentView);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_textLabel = makeLabel(m_contentView, 17, Qt::black);
    switch (style) {
    case Style::Default:
        break;
    case Style::Value1:
        m_detailTextLabel = makeLabel(m_contentView, 17, QColor(109, 109, 114));
        m_detailTextLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case Style::Value2:
        m_textLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_detailTextLabel = makeLabel(m_contentView, 15, Qt::black);
        break;
    case Style::Subtitle:
        m_detailTextLabel = makeLabel(m_contentView, 12, Qt::black);
        break;
    }
    // A starting size until the cell is given another. Qt holds back a hidden widget's resize
    // event until it is shown, so this call alone does not place the subviews.
    resize(320, static_cast<int>(kDefaultHeight));
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessoryType = type;
    refreshAccessory();
}

// The cell takes ownership: the former view is deleted at once, and nullptr removes it, which lets
// a mark set by setAccessoryType() appear again.
void TableViewCell::setAccessoryView(QWidget *view)
{
    // Without this return, setting the present view again would delete it and keep a dangling
    // pointer.
    if (view == m_accessoryView)
        return;
    delete m_accessoryView;
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        // Qt leaves a child added to a visible parent hidden until it is shown, and
        // layoutSubviews() gives a hidden accessory no room.
        view->show();
    }
    refreshAccessory();
}

void TableViewCell::refreshAccessory()
{
    // An accessory view wins over the mark. The mark's label is made on first need and afterwards
    // only hidden, not deleted.
    const bool wantsMark = !m_accessoryView && m_accessoryType != AccessoryType::None;
    if (wantsMark && !m_accessoryMark) {
        m_accessoryMark = makeLabel(this, 20, QColor(199, 199, 204));
        m_accessoryMark->setAlignment(Qt::AlignCenter);
    }
    if (m_accessoryMark) {
        // A chevron is a quiet grey; a checkmark marks the choice in the
        // system blue, a shade darker so that it reads on a white row.
        QPalette palette = m_accessoryMark->palette();
        palette.setColor(QPalette::WindowText, m_accessoryType == AccessoryType::Checkmark ? QColor(0, 110, 230)
                                                                                            : QColor(199, 199, 204));
        m_accessoryMark->setPalette(palette);
        m_accessoryMark->setVisible(wantsMark);
        m_accessoryMark->setText(m_accessoryType == AccessoryType::Checkmark ? QStringLiteral("\u2713")
                                                                             : QStringLiteral("\u203A"));
    }
    // Must come after the visibility is settled, since that decides how much width the content
    // view loses.
    layoutSubviews();
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    showKeyboardRing();
    update();
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    update();
}

namespace {

// The keyboard's ring round a row that shows no selection, over the row's
// own views: a row drawn as a card (or a title row on the list's backdrop)
// covers what the cell itself paints.
class KeyboardRowRing : public QWidget
{
public:
    explicit KeyboardRowRing(QWidget *cell) : QWidget(cell)
    {
        setObjectName(QStringLiteral("keyboardRowRing"));
        // The ring covers the whole cell, so without this it would catch the presses meant for the
        // row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        KeyboardControl::paintFocusRing(painter, QRectF(rect()), 0.0);
    }
};

} // namespace

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    showKeyboardRing();
    update();
}

void TableViewCell::showKeyboardRing()
{
    // Other selection styles show the highlight through the fill in paintEvent(), so a row gets
    // either fill or ring.
    const bool ring = m_highlighted && m_selectionStyle == SelectionStyle::None;
    if (ring && !m_keyboardRing)
        m_keyboardRing = new KeyboardRowRing(this);
    if (!m_keyboardRing)
        return;
    m_keyboardRing->setGeometry(rect());
    m_keyboardRing->setVisible(ring);
    // Children added since the last call would otherwise lie above the ring.
    if (ring)
        m_keyboardRing->raise();
}

void TableViewCell::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void TableViewCell::setSelectedBackgroundColor(const QColor &color)
{
    m_selectedBackgroundColor = color;
    update();
}

void TableViewCell::setSeparatorInset(const EdgeInsets &inset)
{
    m_separatorInset = inset;
    update();
}

// Texts, picture, accessory and colours stay as the former row left them, so whoever fills a
// reused cell must set each of them.
void TableViewCell::prepareForReuse()
{
    m_selected = false;
    m_highlighted = false;
    setSwipeOffset(0);
    update();
}

// A layout installed on the content view decides the height alone, without the minimum of 44.
// Otherwise the label heights count, an empty label as 0: they are added for Subtitle, while the
// other styles take the taller one. With 22 added, a text 20 high gives 42 and so 44; one 40 high
// gives 62.
double TableViewCell::preferredHeight(double width) const
{
    if (QLayout *layout = m_contentView->layout()) {
        const int w = static_cast<int>(width);
        return layout->hasHeightForWidth() ? layout->totalHeightForWidth(w)
                                           : layout->totalSizeHint().height();
    }
    const int labelWidth = std::max(0, static_cast<int>(width) - 2 * kMargin);
    auto textHeight = [labelWidth](const QLabel *label) {
        if (!label || label->text().isEmpty())
            return 0;
        return label->wordWrap() ? label->heightForWidth(labelWidth) : label->sizeHint().height();
    };
    const int text = m_style == Style::Subtitle ? textHeight(m_textLabel) + textHeight(m_detailTextLabel)
                                                : std::max(textHeight(m_textLabel),
                                                           textHeight(m_detailTextLabel));
    return std::max(kDefaultHeight, text + 22.0);
}

void TableViewCell::setSeparator(bool visible, const QColor &color, const EdgeInsets &tableInset)
{
    m_separatorVisible = visible;
    m_separatorColor = color;
    m_tableSeparatorInset = tableInset;
    update();
}

void TableViewCell::setSwipeOffset(int offset)
{
    if (offset == m_swipeOffset)
        return;
    m_swipeOffset = offset;
    layoutSubviews();
}

// Example: 320 wide with a mark, the content view gets 290 and the text 290 - 15 - 15 = 260. A
// swipe offset of 80 puts the content at -80 and the mark at 210; widths stay the same, so text
// does not wrap anew during a swipe.
void TableViewCell::layoutSubviews()
{
    const int w = width();
    const int h = height();
    int accessoryWidth = 0;
    // isVisibleTo() asks whether the view would show if the cell did, so the layout is also right
    // while the cell is hidden.
    if (m_accessoryView && m_accessoryView->isVisibleTo(this)) {
        accessoryWidth = m_accessoryView->width() + kMargin;
        m_accessoryView->move(w - accessoryWidth - m_swipeOffset, (h - m_accessoryView->height()) / 2);
    } else if (m_accessoryMark && m_accessoryMark->isVisibleTo(this)) {
        accessoryWidth = kAccessoryMarkWidth;
        m_accessoryMark->setGeometry(w - accessoryWidth - m_swipeOffset, 0, accessoryWidth, h);
    }
    const int cw = std::max(0, w - accessoryWidth);
    m_contentView->setGeometry(-m_swipeOffset, 0, cw, h);

    int x = kMargin;
    const QPixmap pixmap = m_imageView->pixmap();
    if (!pixmap.isNull()) {
        // Measured in logical pixels, with each side limited to the row height separately: 60 by
        // 30 in a row of 44 becomes 44 by 30.
        const QSize size = pixmap.deviceIndependentSize().toSize().boundedTo(QSize(h, h));
        m_imageView->setGeometry(kMargin, (h - size.height()) / 2, size.width(), size.height());
        // QRect::right() is left + width - 1, hence the 1: a picture 44 wide ends at 59 and the
        // text starts at 74.
        x = m_imageView->geometry().right() + 1 + kMargin;
    } else {
        m_imageView->setGeometry(0, 0, 0, 0);
    }
    const int textWidth = std::max(0, cw - x - kMargin);
    switch (m_style) {
    case Style::Default:
        m_textLabel->setGeometry(x, 0, textWidth, h);
        break;
    case Style::Value1:
        // Both labels share one rectangle and are kept apart by alignment alone.
        m_textLabel->setGeometry(x, 0, textWidth, h);
        m_detailTextLabel->setGeometry(x, 0, textWidth, h);
        break;
    case Style::Value2: {
        // With a text width of 290 the title gets 91, and the detail starts at 15 + 91 + 6 = 112
        // and gets 193.
        const int titleWidth = std::min(91, textWidth);
        m_textLabel->setGeometry(x, 0, titleWidth, h);
        m_detailTextLabel->setGeometry(x + titleWidth + 6, 0, std::max(0, textWidth - titleWidth - 6), h);
        break;
    }
    case Style::Subtitle:
        // The title gets about five eighths and the detail the remainder, so rounding loses no
        // pixel: 44 splits into 27 and 17. The alignments draw both texts to the shared edge and
        // are set at each layout, replacing any set from outside.
        m_textLabel->setGeometry(x, 0, textWidth, h / 2 + h / 8);
        m_detailTextLabel->setGeometry(x, h / 2 + h / 8, textWidth, h - (h / 2 + h / 8));
        m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        m_detailTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
    }
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
    // layoutSubviews() does not place the ring, so it has to follow the new size here.
    if (m_keyboardRing)
        m_keyboardRing->setGeometry(rect());
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool showsSelection = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
    const QColor fill = showsSelection ? m_selectedBackgroundColor : m_backgroundColor;
    if (fill.alpha() > 0)
        painter.fillRect(rect(), fill);
    if (m_separatorVisible) {
        // The cell's own inset, once set, replaces the table's as a whole. With 15 left and 0
        // right, a cell 320 wide gets a line of 305 pixels on its bottom pixel row; insets that
        // meet leave no line.
        const EdgeInsets inset = m_separatorInset.value_or(m_tableSeparatorInset);
        const int left = static_cast<int>(inset.left);
        const int right = width() - static_cast<int>(inset.right);
        if (right > left)
            painter.fillRect(QRect(left, height() - 1, right - left, 1), m_separatorColor);
    }
}

} // namespace platform::ui
