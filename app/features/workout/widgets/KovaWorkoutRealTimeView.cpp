/*
 * Builds a value tile from an icon, a one-line text and a caption, and keeps the three placed as
 * the tile resizes. The constructor asks NibRegistry for the content; makeTileContent creates it
 * and hands the child widgets back through setOutlets, and later setters store their value and
 * push it to the child if it exists. The value label lays its text out anew with the same base
 * font and formats for measuring, reporting and painting, so the results agree.
 */
#include "app/features/workout/widgets/KovaWorkoutRealTimeView.h"

#include "app/screenkit/shell/NibRegistry.h"
#include "platform/text/AttributedTextRendering.h"
#include "platform/text/TextAttributes.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"

#include <QLabel>
#include <QPainter>
#include <QTextLayout>

#include <array>

namespace {

// Rows in points, top to bottom: icon 0 to 24, value 26 to 52, caption 52 to 68. A tile lower than
// 68 therefore cuts the caption.
constexpr int kIconSide = 24;
constexpr int kValueTop = 26;
constexpr int kValueHeight = 26;
constexpr int kCaptionHeight = 16;

// The exercise type is the index, so the order is the mapping. Several types share a picture: 2, 3
// and 8 show icJog, and 1, 9, 10 and 11 show icWalk.
const std::array<const char *, 12> kExerciseIcons = {
    "icWarmUp", "icWalk", "icJog", "icJog", "icCoolDown", "icTempoRun",
    "icSteadyRun", "icFastRun", "icJog", "icWalk", "icWalk", "icWalk",
};

// The tile's content: icon on top, the value under it, the caption last,
// all centred; the outlets go to the owner tile.
QList<QObject *> makeTileContent(QObject *owner)
{
    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto *image = new platform::ui::ImageView(content);
    image->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    auto *value = new KovaTileValueLabel(content);
    auto *caption = new QLabel(content);
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(platform::ui::BundledFont::systemFont(11, QFont::Medium));
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 235)); // dimmed, yet its small type reads on the art
    caption->setPalette(palette);
    // The owner is still in its constructor here, but its own class is already in place by then,
    // so the cast succeeds and the outlets are set before instantiate returns.
    if (auto *tile = qobject_cast<KovaWorkoutRealTimeView *>(owner))
        tile->setOutlets(content, image, value, caption);
    // Only the top widget is handed over; the other three are its children and are deleted with
    // it.
    return {content};
}

} // namespace

KovaTileValueLabel::KovaTileValueLabel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// Plain text becomes a single white run of 20 pt medium, so plain and attributed values share one
// way of being measured and painted.
void KovaTileValueLabel::setText(const QString &text)
{
    platform::ui::TextAttributes attributes;
    attributes.insert(platform::ui::TextAttribute::Font, platform::ui::BundledFont::systemFont(20, QFont::Medium));
    attributes.insert(platform::ui::TextAttribute::ForegroundColor, QColor(Qt::white));
    setAttributedText(platform::ui::AttributedString(text, attributes));
}

void KovaTileValueLabel::setAttributedText(const platform::ui::AttributedString &text)
{
    m_text = text;
    update();
}

double KovaTileValueLabel::textWidth() const
{
    QTextLayout layout(m_text.string(), platform::ui::BundledFont::systemFont(20, QFont::Medium));
    layout.setFormats(platform::ui::formatRanges(m_text));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double width = 0;
    if (line.isValid()) {
        // A width far beyond a tile's keeps the value from wrapping, and naturalTextWidth then
        // gives the text's own extent rather than this limit.
        line.setLineWidth(100000);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

QList<platform::ui::PaintedText> KovaTileValueLabel::paintedTexts() const
{
    QTextLayout layout(m_text.string(), platform::ui::BundledFont::systemFont(20, QFont::Medium));
    const QList<QTextLayout::FormatRange> formats = platform::ui::formatRanges(m_text);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return {};
    }
    line.setLineWidth(100000);
    layout.endLayout();
    const QPointF origin = lineOrigin(line);
    QList<platform::ui::PaintedText> runs;
    const auto add = [&](int from, int length, const QFont &font) {
        // cursorToX counts from the start of the line, so the origin is added to get label
        // coordinates. toAlignedRect rounds outwards: a run from 10.3 to 20.6 is reported as 10 to
        // 21.
        const double left = line.cursorToX(from), right = line.cursorToX(from + length);
        runs.append({m_text.string().mid(from, length),
                     QRectF(origin.x() + left, origin.y(), right - left, line.height()).toAlignedRect(),
                     font});
    };
    if (formats.isEmpty())
        add(0, int(m_text.string().size()), layout.font());
    // A range's font may set only some properties; resolve takes the others from the layout's
    // font.
    for (const QTextLayout::FormatRange &range : formats)
        add(range.start, range.length, range.format.font().resolve(layout.font()));
    return runs;
}

QPointF KovaTileValueLabel::lineOrigin(const QTextLine &line) const
{
    // Baselines of the runs line up; the line is centred in the label.
    return QPointF((width() - line.naturalTextWidth()) / 2, (height() - line.height()) / 2);
}

void KovaTileValueLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QTextLayout layout(m_text.string(), platform::ui::BundledFont::systemFont(20, QFont::Medium));
    layout.setFormats(platform::ui::formatRanges(m_text));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(100000);
    layout.endLayout();
    // This pen colours the text that has no foreground format of its own.
    painter.setPen(Qt::white);
    layout.draw(&painter, lineOrigin(line));
}

KovaWorkoutRealTimeView::KovaWorkoutRealTimeView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    registerNib();
    const QList<QObject *> objects = NibRegistry::shared().instantiate(kNibName, this);
    for (QObject *object : objects) {
        // The first view is the content (its outlets may have named it already).
        if (auto *view = qobject_cast<QWidget *>(object); view && (!m_contentView || view == m_contentView)) {
            // Reparenting makes the tile the owner, so the content is deleted with it.
            view->setParent(this);
            m_contentView = view;
        } else if (!object->parent()) {
            // An object without a parent has no owner to delete it; one with a parent is left to
            // that parent.
            delete object;
        }
    }
}

void KovaWorkoutRealTimeView::registerNib()
{
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeTileContent);
}

// The outlets are kept as QPointers, which turn null when a widget is deleted; the setters and
// resizeEvent test them for that reason.
void KovaWorkoutRealTimeView::setOutlets(QWidget *contentView, platform::ui::ImageView *imageView,
                                         KovaTileValueLabel *infoLabel, QLabel *typeLabel)
{
    m_contentView = contentView;
    m_imageView = imageView;
    m_infoLabel = infoLabel;
    m_typeLabel = typeLabel;
}

QString KovaWorkoutRealTimeView::iconForType(int type)
{
    switch (type) {
    case TypeDistance:
        return QStringLiteral("icTotalDistance1");
    case TypePace:
        return QStringLiteral("icAvgPace");
    case TypeNext:
        return QStringLiteral("icNextSteadyRun");
    case TypeFinish:
        return QStringLiteral("icFinish");
    default:
        return {};
    }
}

QString KovaWorkoutRealTimeView::captionForType(int type)
{
    switch (type) {
    case TypeDistance:
        return QStringLiteral("Distance");
    case TypePace:
        return QStringLiteral("Current Pace");
    case TypeNext:
    case TypeFinish:
        return QStringLiteral("Next");
    default:
        return {};
    }
}

QString KovaWorkoutRealTimeView::iconForExerciseType(int exerciseType)
{
    // The test comes before the cast to size_t, where a negative type would turn into a huge
    // index.
    if (exerciseType < 0 || exerciseType >= int(kExerciseIcons.size()))
        return {};
    return QString::fromLatin1(kExerciseIcons[std::size_t(exerciseType)]);
}

// A type outside 0 to 3 changes nothing. Setting TypeNext again puts its default icon back over an
// exercise's, so setExerciseType has to come after setType.
void KovaWorkoutRealTimeView::setType(int type)
{
    if (type < TypeDistance || type > TypeFinish)
        return;
    m_type = type;
    showIcon(iconForType(type));
    if (m_typeLabel)
        m_typeLabel->setText(captionForType(type));
}

void KovaWorkoutRealTimeView::setExerciseType(int exerciseType)
{
    const QString icon = iconForExerciseType(exerciseType);
    if (m_type != TypeNext || icon.isEmpty())
        return;
    m_exerciseType = exerciseType;
    showIcon(icon);
}

void KovaWorkoutRealTimeView::setInfo(const QString &info)
{
    m_info = info;
    if (m_infoLabel)
        m_infoLabel->setText(info);
}

void KovaWorkoutRealTimeView::setAttributedInfo(const platform::ui::AttributedString &info)
{
    m_attributedInfo = info;
    // The plain string is kept too, so info() matches the value shown whichever setter ran last.
    m_info = info.string();
    if (m_infoLabel)
        m_infoLabel->setAttributedText(info);
}

void KovaWorkoutRealTimeView::showIcon(const QString &name)
{
    m_iconName = name;
    if (m_imageView)
        m_imageView->setImage(platform::ui::Image::named(name));
}

void KovaWorkoutRealTimeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_contentView)
        return;
    // The content fills the tile, so the positions below, which are relative to the content, use
    // the tile's width directly: at 100 wide the icon starts at x 38.
    m_contentView->setGeometry(rect());
    const int w = width();
    if (m_imageView)
        m_imageView->setGeometry((w - kIconSide) / 2, 0, kIconSide, kIconSide);
    if (m_infoLabel)
        m_infoLabel->setGeometry(0, kValueTop, w, kValueHeight);
    if (m_typeLabel)
        m_typeLabel->setGeometry(0, kValueTop + kValueHeight, w, kCaptionHeight);
}
