#include "tests/support/TextContrast.h"

#include "tests/support/PressAtPlace.h"
#include "tests/support/Screenshot.h"

#include "platform/views/Button.h"
#include "platform/views/PaintedText.h"
#include "platform/views/SegmentedControl.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace kova::test {

namespace {

// Texts that still read below their contrast on the screens named, each
// with the reason it stays. A row matches a text on a screen whose
// screenshot path holds `screen` when the text starts with `text`. Any
// other text below its contrast fails the check; a row goes when its text
// is mended.
struct StillUnreadable
{
    const char *screen;
    const char *text;
    const char *why;
};

constexpr StillUnreadable kStillUnreadable[] = {
    // Not screens of the program: made-up controls of the focus ring tests
    // draw their titles in their own or a pale colour on purpose.
    {"views/focus-at-opening.png", "", "a made-up bar and pill to show where the focus starts"},
    {"views/focus-own-colour-", "", "titles in the very colour the ring must stand out from"},
};

// One text a widget draws: in the widget's coordinates, in the font it is
// drawn in.
struct DrawnText
{
    QWidget *widget = nullptr;
    QString text;
    QRect box;
    QFont font;
    // Where the text's background is taken from, when not the whole widget.
    QRect within;
    // Where the widget lets the text show, when not all over it (a text
    // view's viewport).
    QRect clip;
};

bool hasLetterOrDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool isRichText(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// Each run of a laid-out document (a stretch of one format on one line) at
// its place: `origin` is where the document's top left lies in `widget`,
// and the document shows within `shown`. A run keeps its whole box, so one
// scrolled partly out of `shown` counts as cut. Each run is read on its
// own, in its own font: a word in another colour reads on its own
// background.
void documentRuns(QWidget *widget, const QTextDocument &document, const QPointF &origin, const QRect &shown,
                  QList<DrawnText> &out)
{
    const QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        if (!lines || !block.isVisible())
            continue;
        const QPointF blockAt = origin + layout->blockBoundingRect(block).topLeft();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int start = fragment.position() - block.position();
            const int end = start + fragment.length();
            const QFont font = fragment.charFormat().font().resolve(document.defaultFont());
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const int from = std::max(start, line.textStart());
                const int to = std::min(end, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const double left = line.cursorToX(from), right = line.cursorToX(to);
                const QRectF box(std::min(left, right), line.y(), std::abs(right - left), line.height());
                out.append({widget, block.text().mid(from, to - from).trimmed(), box.translated(blockAt).toAlignedRect(),
                            font, {}, shown});
            }
        }
    }
}

// A label's rich text as a document laid out as the label lays it out in
// `area`; answers where the document's top left lies.
QPointF labelDocument(const QLabel *label, const QRect &area, QTextDocument &document)
{
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setAlignment(QStyle::visualAlignment(label->layoutDirection(), label->alignment())
                        & Qt::AlignHorizontal_Mask);
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    document.setDefaultTextOption(option);
    document.setHtml(label->text());
    document.setTextWidth(label->wordWrap() ? area.width() : document.idealWidth());
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), document.size().toSize(), area)
        .topLeft();
}

void labelText(QLabel *label, QList<DrawnText> &out)
{
    // A picture, or a text drawn in no ink (a bar's title faded out).
    if (!label->pixmap().isNull() || label->palette().color(label->foregroundRole()).alpha() == 0)
        return;
    QRect area = label->contentsRect();
    const int margin = label->margin();
    area.adjust(margin, margin, -margin, -margin);
    if (isRichText(label)) {
        QTextDocument document;
        const QPointF origin = labelDocument(label, area, document);
        documentRuns(label, document, origin, label->rect(), out);
        return;
    }
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    out.append({label, label->text(), QFontMetrics(label->font()).boundingRect(area, flags, label->text()),
                label->font()});
}

// A text view's link the keyboard is on (the part its screen reader
// face calls focused) draws its ring round its lines, a few pixels out:
// the runs on those lines take their background inside the ring.
void insideLinkRing(QTextEdit *edit, QList<DrawnText> &runs)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(edit);
    if (!face || !edit->property("keyboardFocus").toBool())
        return;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface *part = face->child(i);
        if (!part || !part->state().focused)
            continue;
        const QRect rect = part->rect();
        const QRect link(edit->mapFromGlobal(rect.topLeft()), rect.size());
        for (DrawnText &run : runs) {
            if (link.contains(run.box.center()))
                run.within = link;
        }
    }
}

// A text view's document run by run, where it is scrolled to, within the
// viewport.
void textEditRuns(QTextEdit *edit, QList<DrawnText> &out)
{
    const QWidget *viewport = edit->viewport();
    const QRect shown(viewport->pos(), viewport->size());
    const QPointF origin = QPointF(shown.topLeft())
                           - QPointF(edit->horizontalScrollBar()->value(), edit->verticalScrollBar()->value());
    if (!edit->document()->isEmpty()) {
        QList<DrawnText> runs;
        documentRuns(edit, *edit->document(), origin, shown, runs);
        insideLinkRing(edit, runs);
        out += runs;
        return;
    }
    const QString placeholder = edit->placeholderText();
    const int margin = int(edit->document()->documentMargin());
    const QRect area = shown.adjusted(margin, margin, -margin, -margin);
    out.append({edit, placeholder,
                QFontMetrics(edit->font()).boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                        placeholder)
                    & area,
                edit->font()});
}

// What a widget that paints its own texts says it painted, each text's
// whole box: one cut by the widget's edge counts as cut.
void paintedTexts(QWidget *widget, const platform::ui::PaintsOwnText &painter, QList<DrawnText> &out)
{
    for (const platform::ui::PaintedText &text : painter.paintedTexts())
        out.append({widget, text.text, text.box, text.font});
}

// Where the button draws its title (titleRectForContentRect), the text
// centred there.
void buttonTitle(platform::ui::Button *button, QList<DrawnText> &out)
{
    const QString title = button->currentTitle();
    const QRect place = button->titleRectForContentRect(button->rect());
    if (title.isEmpty() || place.isEmpty())
        return;
    const QRect box = QFontMetrics(button->titleFont()).boundingRect(place, Qt::AlignCenter | Qt::TextSingleLine, title);
    out.append({button, title, box & place, button->titleFont()});
}

// A push button's text centred, after its icon when it has one.
void pushButtonText(QAbstractButton *button, QList<DrawnText> &out)
{
    const QFontMetrics metrics(button->font());
    const QString text = button->text();
    const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const int width = iconWidth + metrics.horizontalAdvance(text);
    const int left = std::max(0, (button->width() - width) / 2) + iconWidth;
    const QRect area(left, 0, std::max(0, button->width() - left), button->height());
    out.append({button, text, metrics.boundingRect(area, Qt::AlignLeft | Qt::AlignVCenter, text), button->font()});
}

void lineEditText(QLineEdit *field, QList<DrawnText> &out)
{
    const QString text = field->text().isEmpty() ? field->placeholderText() : field->displayText();
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    QRect area = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    area = area.marginsRemoved(field->textMargins());
    area.adjust(2, 0, -2, 0); // QLineEdit's own room either side of the text
    const Qt::Alignment align = QStyle::visualAlignment(field->layoutDirection(), field->alignment());
    out.append({field, text, QFontMetrics(field->font()).boundingRect(area, int(align) | Qt::TextSingleLine, text),
                field->font()});
}

void plainTextEditText(QPlainTextEdit *edit, QList<DrawnText> &out)
{
    const QString text = edit->toPlainText().isEmpty() ? edit->placeholderText() : edit->toPlainText();
    const QWidget *viewport = edit->viewport();
    const int margin = int(edit->document()->documentMargin());
    const QRect area = QRect(viewport->pos(), viewport->size()).adjusted(margin, margin, -margin, -margin);
    out.append({edit, text,
                QFontMetrics(edit->font()).boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
                    & area,
                edit->font()});
}

// A tab bar item draws its title in 10-pixel type in the 14 points over its
// bottom two (TabBar.cpp); the item is named after the title. Its
// background is taken there, above the ring a focused item draws round its
// outer four.
void tabItemTitle(QWidget *item, QList<DrawnText> &out)
{
    QFont font = item->font();
    font.setPixelSize(10);
    const QString title = item->accessibleName();
    const QRect titleArea(0, item->height() - 16, item->width(), 14);
    out.append({item, title, QFontMetrics(font).boundingRect(titleArea, Qt::AlignHCenter | Qt::AlignTop, title), font,
                titleArea.adjusted(0, 0, 0, -2)});
}

// A control that draws its parts itself names each part, at its place, to
// screen readers (DrawnPartsAccessible); each title is centred in its part.
void drawnPartTitles(QWidget *control, QList<DrawnText> &out)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    if (!face)
        return;
    auto *segments = qobject_cast<platform::ui::SegmentedControl *>(control);
    const QFontMetrics metrics(control->font());
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface *part = face->child(i);
        if (!part)
            continue;
        // A segment showing an image has no title to read.
        if (segments && (segments->titleForSegment(i).isEmpty() || !segments->imageForSegment(i).isNull()))
            continue;
        const QString title = part->text(QAccessible::Name);
        const QRect rect = part->rect();
        const QRect place(control->mapFromGlobal(rect.topLeft()), rect.size());
        out.append({control, title, metrics.boundingRect(place, Qt::AlignCenter | Qt::TextSingleLine, title),
                    control->font()});
    }
}

void textsOf(QWidget *widget, QList<DrawnText> &out)
{
    if (const auto *painter = dynamic_cast<const platform::ui::PaintsOwnText *>(widget))
        paintedTexts(widget, *painter, out);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        labelText(label, out);
    else if (auto *button = qobject_cast<platform::ui::Button *>(widget))
        buttonTitle(button, out);
    else if (auto *field = qobject_cast<QLineEdit *>(widget))
        lineEditText(field, out);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(widget))
        plainTextEditText(edit, out);
    else if (auto *view = qobject_cast<QTextEdit *>(widget))
        textEditRuns(view, out);
    else if (auto *other = qobject_cast<QAbstractButton *>(widget); other && !other->text().isEmpty())
        pushButtonText(other, out);
    else if (widget->objectName() == QLatin1String("tabBarItem") && widget->parentWidget()
             && widget->parentWidget()->inherits("platform::ui::TabBar"))
        tabItemTitle(widget, out);
    else if (widget->inherits("platform::ui::SegmentedControl") || widget->inherits("TitleStripControl"))
        drawnPartTitles(widget, out);
}

// The sides of `drawn` on which another run the same widget draws on the
// same line adjoins it (a rich text's runs, a painted mark's letters).
Qt::Edges joinedEdges(const DrawnText &drawn, const QList<DrawnText> &texts)
{
    constexpr int kGap = 3;
    Qt::Edges joined;
    for (const DrawnText &other : texts) {
        if (&other == &drawn || other.widget != drawn.widget || other.box.isEmpty())
            continue;
        const int shared = std::min(drawn.box.bottom(), other.box.bottom()) - std::max(drawn.box.top(), other.box.top());
        if (2 * shared < std::min(drawn.box.height(), other.box.height()))
            continue;
        if (std::abs(other.box.right() + 1 - drawn.box.left()) <= kGap)
            joined |= Qt::LeftEdge;
        if (std::abs(drawn.box.right() + 1 - other.box.left()) <= kGap)
            joined |= Qt::RightEdge;
    }
    return joined;
}

// The part of `widget` its ancestors up to `top` let show, in `top`'s
// coordinates.
QRect visiblePart(const QWidget *widget, const QWidget *top)
{
    if (widget == top)
        return top->rect();
    QRect part(widget->mapTo(top, QPoint()), widget->size());
    for (const QWidget *p = widget->parentWidget(); p && p != top; p = p->parentWidget())
        part &= QRect(p->mapTo(top, QPoint()), p->size());
    return part & top->rect();
}

// The widget drawn last at `point` (in `widget`'s coordinates), whether it
// takes the pointer or not.
QWidget *drawnOnTopAt(QWidget *widget, const QPoint &point)
{
    const QObjectList children = widget->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (!child || child->isWindow() || child->isHidden() || !child->geometry().contains(point))
            continue;
        if (!child->mask().isEmpty() && !child->mask().contains(point - child->pos()))
            continue;
        return drawnOnTopAt(child, point - child->pos());
    }
    return widget;
}

// The part of `rect` (in `top`'s coordinates) where `widget` or a child of
// it is drawn on top, sampled every three points: the share of the samples
// in sight, and the bounding rect of their cells.
struct InSight
{
    double share = 0;
    QRect rect;
};

InSight inSight(QWidget *top, const QWidget *widget, const QRect &rect)
{
    constexpr int kStep = 3;
    int samples = 0, seen = 0;
    QRect cells;
    for (int y = rect.top(); y <= rect.bottom(); y += kStep) {
        for (int x = rect.left(); x <= rect.right(); x += kStep) {
            ++samples;
            const QWidget *onTop = drawnOnTopAt(top, QPoint(x, y));
            if (onTop == widget || widget->isAncestorOf(onTop)) {
                ++seen;
                cells |= QRect(x, y, kStep, kStep);
            }
        }
    }
    return {samples ? double(seen) / samples : 0.0, seen == samples ? rect : cells & rect};
}

// A table row draws its separator along its bottom pixel: a line under
// its texts, not what they stand on.
QRect aboveSeparator(const QWidget *widget, const QWidget *top)
{
    for (const QWidget *w = widget; w && w != top; w = w->parentWidget()) {
        if (w->inherits("platform::ui::TableViewCell"))
            return QRect(w->mapTo(top, QPoint()), QSize(w->width(), w->height() - 1));
    }
    return {};
}

// Faded out to nothing by an opacity effect on it or around it.
bool fadedOut(const QWidget *widget)
{
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
            effect && effect->isEnabled() && effect->opacity() < 0.1)
            return true;
    }
    return false;
}

QString screenName(const QString &path)
{
    const qsizetype at = path.indexOf(QLatin1String("screenshots/"));
    return at < 0 ? path : path.mid(at + int(sizeof("screenshots/")) - 1);
}

QString shortText(const QString &text)
{
    QString one = text.simplified();
    return one.size() > 36 ? one.left(35) + QChar(0x2026) : one;
}

} // namespace

QList<TextReading> textReadings(QWidget &window, const QImage &shot)
{
    QList<QWidget *> layers{&window};
    layers += windowsOver(window);
    const QPoint origin = window.mapToGlobal(QPoint());
    QList<TextReading> readings;
    for (qsizetype layer = 0; layer < layers.size(); ++layer) {
        QWidget *top = layers.at(layer);
        const QPoint offset = top->mapToGlobal(QPoint()) - origin;
        // What the windows over this one hide of it.
        QRegion hidden;
        for (qsizetype above = layer + 1; above < layers.size(); ++above)
            hidden += QRect(layers.at(above)->mapToGlobal(QPoint()) - origin, layers.at(above)->size());

        QList<DrawnText> texts;
        textsOf(top, texts);
        for (QWidget *widget : top->findChildren<QWidget *>()) {
            if (!widget->isWindow() && widget->isVisibleTo(top) && widget->isEnabled() && !fadedOut(widget))
                textsOf(widget, texts);
        }
        for (const DrawnText &drawn : std::as_const(texts)) {
            if (!hasLetterOrDigit(drawn.text) || drawn.box.isEmpty())
                continue;
            const Qt::Edges joined = joinedEdges(drawn, texts);
            const QRect box(drawn.widget->mapTo(top, drawn.box.topLeft()), drawn.box.size());
            QRect part = visiblePart(drawn.widget, top);
            if (!drawn.clip.isEmpty())
                part &= QRect(drawn.widget->mapTo(top, drawn.clip.topLeft()), drawn.clip.size());
            // Scrolled, cut or covered (by a widget drawn over it, a bar
            // over a list) more than a quarter out of sight: no longer a
            // text to read (whether it should be cut is another matter).
            const QRect shown = box & part;
            if (shown.isEmpty() || hidden.intersects(shown.translated(offset)))
                continue;
            const double inSightShare = inSight(top, drawn.widget, shown).share;
            if (inSightShare * shown.width() * shown.height() * 4 < double(box.width()) * box.height() * 3)
                continue;
            QWidget *onTop = drawnOnTopAt(top, shown.center());
            if (onTop != drawn.widget && !drawn.widget->isAncestorOf(onTop))
                continue;
            const int margin = std::max(2, QFontMetrics(drawn.font).height() / 6);
            // A label (or a widget painting its own text) that paints no
            // background of its own shows what lies behind it: its text's surroundings may reach two pixels past
            // its edges (no further, where a neighbour's text may stand).
            const QWidget *parent = drawn.widget->parentWidget();
            const bool seeThrough = (qobject_cast<QLabel *>(drawn.widget)
                                     || dynamic_cast<const platform::ui::PaintsOwnText *>(drawn.widget))
                                    && !drawn.widget->autoFillBackground()
                                    && !drawn.widget->testAttribute(Qt::WA_StyledBackground) && drawn.widget != top
                                    && parent;
            const QRect around = seeThrough ? QRect(drawn.widget->mapTo(top, QPoint()), drawn.widget->size())
                                                      .adjusted(-2, -2, 2, 2)
                                                  & visiblePart(parent, top)
                                            : part;
            QRect area = box.adjusted(-margin, -margin, margin, margin) & around;
            // What covers a part of it is no background: its surroundings
            // are read where it is in sight.
            if (inSightShare < 1)
                area = inSight(top, drawn.widget, area).rect;
            if (const QRect row = aboveSeparator(drawn.widget, top); !row.isEmpty())
                area &= row;
            // A control with the keyboard focus draws its ring round its
            // outer four pixels: the background is taken inside it.
            QRect within = drawn.within;
            if (within.isEmpty() && drawn.widget->property("keyboardFocus").toBool())
                within = drawn.widget->rect().adjusted(4, 4, -4, -4);
            if (!within.isEmpty())
                area &= QRect(drawn.widget->mapTo(top, within.topLeft()), within.size());
            // Beside another run of the same line (a word in another
            // colour) the area ends at the run's own box, and no rim is
            // taken there, on the neighbour's letters.
            Qt::Edges cut;
            if (joined.testFlag(Qt::LeftEdge)) {
                area.setLeft(std::max(area.left(), box.left()));
                cut |= Qt::LeftEdge;
            }
            if (joined.testFlag(Qt::RightEdge)) {
                area.setRight(std::min(area.right(), box.right()));
                cut |= Qt::RightEdge;
            }
            // Where the text itself is cut, its area's edge lies on letters.
            if (box.left() < area.left())
                cut |= Qt::LeftEdge;
            if (box.right() > area.right())
                cut |= Qt::RightEdge;
            if (box.top() < area.top())
                cut |= Qt::TopEdge;
            if (box.bottom() > area.bottom())
                cut |= Qt::BottomEdge;
            area.translate(offset);
            TextReading reading = readingIn(shot, area, cut);
            reading.text = drawn.text;
            reading.who = describeWidget(drawn.widget);
            reading.needed = neededColourContrast(drawn.font);
            reading.strokesNeeded = neededContrast(drawn.font);
            readings.append(reading);
        }
    }
    return readings;
}

void expectReadableTexts(QWidget &window, const QImage &shot, const QString &screen)
{
    const QString name = screenName(screen);
    QStringList rows;
    const QString survey = qEnvironmentVariable("KOVA_CONTRAST_SURVEY");
    const bool everyText = !survey.isEmpty() && qEnvironmentVariableIsSet("KOVA_CONTRAST_SURVEY_ALL");
    for (const TextReading &reading : textReadings(window, shot)) {
        if (reading.readable() && !everyText)
            continue;
        const bool known = !reading.readable()
                           && std::any_of(std::begin(kStillUnreadable), std::end(kStillUnreadable),
                                          [&](const StillUnreadable &row) {
                                              return name.contains(QLatin1String(row.screen))
                                                     && reading.text.simplified().startsWith(
                                                         QString::fromUtf8(row.text));
                                          });
        if (known)
            continue;
        const QRect &p = reading.place;
        rows << QStringLiteral("%1\t%2\t%3\t%4 (%5)\t%6 on %7\t\"%8\"\t%9 at (%10, %11 %12x%13)")
                    .arg(name, QString::number(reading.ratio, 'f', 2), QString::number(reading.needed, 'f', 1),
                         QString::number(reading.strokeRatio, 'f', 2), QString::number(reading.strokesNeeded, 'f', 1),
                         reading.ink.name(), reading.background.name(), shortText(reading.text), reading.who)
                    .arg(p.x())
                    .arg(p.y())
                    .arg(p.width())
                    .arg(p.height());
    }
    if (rows.isEmpty())
        return;
    if (!survey.isEmpty()) {
        QFile out(survey);
        if (out.open(QIODevice::Append))
            out.write((rows.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return;
    }
    ADD_FAILURE() << "texts below their contrast (screen, colour's ratio, needed, strokes' ratio (needed), ink on "
                     "background, text, drawn by):\n"
                  << qPrintable(rows.join(QLatin1Char('\n')));
}

} // namespace kova::test
