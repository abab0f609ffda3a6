#include "tests/support/AccessCheck.h"

#include "tests/support/CloseCheck.h"
#include "tests/support/PressAtPlace.h"

#include "platform/views/EscapeKey.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QVariant>
#include <QWindow>

#include <utility>

#include <gtest/gtest.h>

#include <iterator>

namespace kova::test {

namespace {

// Faults the check finds today whose mend is other work under way (lists
// and tables that take the focus, carousels and tab strips moved by the
// arrows, their cards out of sight, message fields that keep Tab). Each row
// goes when that work lands: the check then holds the screen to the rule.
// A row matches a fault on a screen whose screenshot path holds `screen`
// (empty: every screen) when the fault's line holds `fault`.
struct MendedElsewhere
{
    const char *screen;
    const char *fault;
    const char *why;
};

constexpr MendedElsewhere kFaultsMendedElsewhere[] = {
    {"screenshots/community/tab_signed_in", "named \"Comment\" at (160, 480 152x39) to QWidget \"tabBarItem\"",
     "Tab reaches the controls of a feed row only partly in sight, scrolling the list: its last row is then read "
     "below the tab bar"},
    {"screenshots/community/friends_after_pull", "named \"Comment\" at (160, 480 152x39) to QWidget \"tabBarItem\"",
     "as above"},
    {"screenshots/community/keys_", "named \"Comment\" at (160, 480 152x39) to QWidget \"tabBarItem\"",
     "as above"},
};

QString roleName(QAccessible::Role role)
{
    const char *key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(int(role));
}

QString place(const QRect &rect)
{
    return QStringLiteral("(%1, %2 %3x%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The part of `widget` its ancestors up to `top` let show, in `top`'s
// coordinates.
QRect visiblePart(const QWidget *widget, const QWidget *top)
{
    QRect part(widget->mapTo(top, QPoint()), widget->size());
    for (const QWidget *p = widget->parentWidget(); p && p != top; p = p->parentWidget())
        part &= QRect(p->mapTo(top, QPoint()), p->size());
    return part & top->rect();
}

// The widget a click at the middle of what shows of `widget` would reach
// when that is not `widget` (nor inside it).
QWidget *coveredBy(QWidget *widget, QWidget *top, const QRect &part)
{
    QWidget *at = top->childAt(part.center());
    if (at == widget || (at && widget->isAncestorOf(at)))
        return nullptr;
    return at ? at : top;
}

// Roles no control has: a screen reader reads them as filler, picture or
// text, and offers nothing to press or change.
bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Window:
    case QAccessible::Grouping:
    case QAccessible::Graphic:
    case QAccessible::StaticText:
    case QAccessible::Border:
    case QAccessible::Separator:
    case QAccessible::Whitespace:
    case QAccessible::Canvas:
    case QAccessible::LayeredPane:
        return false;
    default:
        return true;
    }
}

// The role a screen reader gives what `face` shows: a web engine's surface
// is a client area around the page's document, which the reader enters and
// reads as the page.
QAccessible::Role shownRole(QAccessibleInterface *face)
{
    if (face->role() == QAccessible::Client) {
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface *child = face->child(i);
            if (child && (child->role() == QAccessible::WebDocument || child->role() == QAccessible::Document))
                return child->role();
        }
    }
    return face->role();
}

// Whether `widget` is the surface of a web page (or inside it): the page
// walks its own links and fields with Tab, in the engine's process, and
// hands the focus on at its ends.
bool isWebSurface(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->inherits("QWebEngineView"))
            return true;
    }
    return false;
}

// Presses Tab on through the page `from` shows until the page hands the
// focus out, waiting for its process each time; answers where the focus
// went, or `from` when the page kept it.
QWidget *tabOutOfPage(QWidget *top, QWidget *from)
{
    constexpr int kPageStops = 24;
    constexpr int kPageAnswerMs = 1500;
    for (int press = 0; press < kPageStops; ++press) {
        if (QTest::qWaitFor([from] { return QApplication::focusWidget() != from; }, kPageAnswerMs))
            return QApplication::focusWidget();
        QTest::keyClick(top->windowHandle(), Qt::Key_Tab);
    }
    return from;
}

// Whether a name a reader speaks holds markup (a tag such as <span ...>,
// </div> or <br/>): the reader would spell it out.
bool holdsMarkup(const QString &name)
{
    static const QRegularExpression tag(QStringLiteral("<\\s*/?\\s*[A-Za-z][A-Za-z0-9]*(\\s[^<>]*)?/?\\s*>"));
    return tag.match(name).hasMatch();
}

// The parts of a control a reader can move to (a list's rows, a text's
// links) that it could not name, or whose names hold markup.
QStringList partFaults(QAccessibleInterface *face)
{
    QStringList faults;
    const int count = std::min(face->childCount(), 200);
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface *part = face->child(i);
        if (!part)
            continue;
        const QAccessible::State state = part->state();
        if (!state.focusable || state.invisible)
            continue;
        const QString name = part->text(QAccessible::Name);
        const QString where = place(part->rect());
        if (name.trimmed().isEmpty())
            faults << QStringLiteral("has a part (%1 at %2) that takes the focus with no name")
                          .arg(roleName(part->role()), where);
        else if (holdsMarkup(name))
            faults << QStringLiteral("has a part (%1 at %2) with markup in its name \"%3\"")
                          .arg(roleName(part->role()), where, name.left(80));
    }
    return faults;
}

// The part of `widget` that holds the focus inside it (a text's link the
// keyboard walked to), when one does.
QAccessibleInterface *focusedPart(QWidget *widget)
{
    QAccessibleInterface *face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    QAccessibleInterface *part = face ? face->focusChild() : nullptr;
    return part && part != face && !part->object() ? part : nullptr;
}

// Presses Tab on through the parts `from` walks itself (a text's links)
// until it hands the focus out; each part met must be named and shown in
// the window. Answers where the focus went, or `from` when it kept it.
QWidget *tabOutOfParts(QWidget *top, QWidget *from, QStringList &faults)
{
    constexpr int kPartStops = 64;
    for (int press = 0; press < kPartStops; ++press) {
        QAccessibleInterface *part = focusedPart(from);
        if (!part)
            return QApplication::focusWidget();
        const QString name = part->text(QAccessible::Name);
        const QRect rect(top->mapFromGlobal(part->rect().topLeft()), part->rect().size());
        const QString who = QStringLiteral("%1 \"%2\" of %3").arg(roleName(part->role()), name.left(60),
                                                                  describeWidget(from));
        if (name.trimmed().isEmpty())
            faults << QStringLiteral("a %1 takes the focus with no name").arg(who);
        if ((rect & visiblePart(from, top)).isEmpty())
            faults << QStringLiteral("%1 takes the focus out of sight at %2").arg(who, place(rect));
        QTest::keyClick(top->windowHandle(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() != from)
            return QApplication::focusWidget();
    }
    return from;
}

// What a screen reader learns of `widget` that does not fit a control.
QStringList readerFaults(QWidget *widget)
{
    QStringList faults;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return {QStringLiteral("is not in the accessibility tree")};
    const QString name = face->text(QAccessible::Name);
    const QAccessible::Role role = shownRole(face);
    const QAccessible::State state = face->state();
    if (name.trimmed().isEmpty())
        faults << QStringLiteral("has no name");
    else if (name != name.trimmed())
        faults << QStringLiteral("has spaces at the ends of its name \"%1\"").arg(name);
    if (holdsMarkup(name))
        faults << QStringLiteral("has markup in its name \"%1\"").arg(name.left(80));
    if (!isControlRole(role))
        faults << QStringLiteral("has no control's role (%1)").arg(roleName(role));
    if ((role == QAccessible::CheckBox || role == QAccessible::RadioButton) && !state.checkable)
        faults << QStringLiteral("is a %1 with no checked state").arg(roleName(role));
    if (role == QAccessible::PageTab && !state.selectable)
        faults << QStringLiteral("is a page tab with no selected state");
    if ((role == QAccessible::Slider || qobject_cast<QAbstractSlider *>(widget)) && !face->valueInterface())
        faults << QStringLiteral("is a slider with no value");
    faults << partFaults(face);
    if (widget->inherits("platform::ui::Switch") && role != QAccessible::CheckBox)
        faults << QStringLiteral("is a switch not read as one (%1)").arg(roleName(role));
    if (widget->parentWidget() && widget->parentWidget()->inherits("platform::ui::TabBar")
        && role != QAccessible::PageTab)
        faults << QStringLiteral("is a tab bar item not read as a tab (%1)").arg(roleName(role));
    return faults;
}

// Whether a person can press, drag or type into `widget` though Tab never
// lands on it.
bool isControl(const QWidget *widget)
{
    if (widget->inherits("platform::ui::Control") || qobject_cast<const QAbstractButton *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget))
        return true;
    for (const QObject *child : widget->children()) {
        if (child->inherits("platform::ui::TapGestureRecognizer")
            || child->inherits("platform::ui::LongPressGestureRecognizer"))
            return true;
    }
    return false;
}

// Every visible control under `widget`, in `top`, in creation order.
void collectControls(QWidget *widget, QWidget *top, QList<QWidget *> &out)
{
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        if (isControl(w))
            out << w;
        collectControls(w, top, out);
    }
}

// Whether `b` comes before `a` in reading order (top to bottom, then left
// to right): controls whose heights overlap by half the lower one's are in
// one line.
bool readsBefore(const QRect &b, const QRect &a)
{
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    const bool oneLine = overlap * 2 >= std::min(a.height(), b.height());
    constexpr int kTolerance = 4;
    if (oneLine) {
        if (std::abs(b.center().x() - a.center().x()) > kTolerance)
            return b.center().x() < a.center().x();
        // Centred one over the other (a wide control over a list's first
        // line): the one that starts further left, then higher, is read
        // first.
        if (b.left() != a.left())
            return b.left() < a.left();
        return b.top() < a.top();
    }
    return b.center().y() < a.center().y();
}

// How much of a scrolling page's content lies below its view when it is
// unscrolled.
int contentBelow(const QWidget *scrollView)
{
    const auto *content = scrollView->findChild<QWidget *>(QStringLiteral("contentView"), Qt::FindDirectChildrenOnly);
    return content ? std::max(0, content->height() - scrollView->height()) : 0;
}

// Whether `widget` lies inside a scrolling view of `top`'s.
bool insideScrollView(const QWidget *widget, const QWidget *top)
{
    for (const QWidget *w = widget->parentWidget(); w && w != top; w = w->parentWidget()) {
        if (w->inherits("platform::ui::ScrollView"))
            return true;
    }
    return false;
}

// Where a stop is read, for the order of reading: its place in the window
// with the lists around it unscrolled (Tab scrolls them as it goes, and a
// control is not read elsewhere for that), and of a list itself its first
// line, where a reader starts it. A control fixed below a scrolling page (a
// race's Register bar) is read after the whole page: it moves down by the
// content the page holds below its view.
QRect readingPlace(const QWidget *control, const QRect &part)
{
    QRect place = part;
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (w->inherits("platform::ui::ScrollView"))
            place.translate(w->property("contentOffset").toPointF().toPoint());
    }
    const QWidget *top = control->window();
    if (!insideScrollView(control, top) && !control->inherits("platform::ui::ScrollView")) {
        for (const QWidget *page : top->findChildren<QWidget *>()) {
            if (!page->inherits("platform::ui::ScrollView") || !page->isVisible() || insideScrollView(page, top))
                continue;
            const QRect pageRect = visiblePart(page, top);
            if (!pageRect.isEmpty() && part.top() >= pageRect.bottom()
                && part.left() < pageRect.right() && part.right() > pageRect.left())
                place.translate(0, contentBelow(page));
        }
    }
    constexpr int kLine = 44;
    if (control->inherits("platform::ui::ScrollView") && place.height() > kLine)
        place.setHeight(kLine);
    return place;
}

// Puts the focus back as the test left it: on the same control, showing its
// ring only if it showed one (the keyboard was in use); otherwise the
// program is told the pointer was used last, as it was before the Tabs.
// The window's mark of a focus moved by the keyboard, which has the style
// draw a focus frame, is put back too.
// Where every scrolling view of the window stands: Tab scrolls the focused
// control into view, and the test goes on from the screen it left.
QList<std::pair<QPointer<QWidget>, QVariant>> scrollOffsets(QWidget *top)
{
    QList<std::pair<QPointer<QWidget>, QVariant>> offsets;
    for (QWidget *widget : top->findChildren<QWidget *>()) {
        if (widget->inherits("platform::ui::ScrollView"))
            offsets.append({widget, widget->property("contentOffset")});
    }
    return offsets;
}

void putScrollBack(const QList<std::pair<QPointer<QWidget>, QVariant>> &offsets)
{
    for (const auto &[view, offset] : offsets) {
        if (view && view->property("contentOffset") != offset)
            view->setProperty("contentOffset", offset);
    }
}

// The row the keyboard is on in every list of the window: Tab coming round
// into a list starts it at its first row, and Up and Down go on from the
// row the test left.
QList<std::pair<QPointer<QWidget>, QVariant>> keyboardRows(QWidget *top)
{
    QList<std::pair<QPointer<QWidget>, QVariant>> rows;
    for (QWidget *widget : top->findChildren<QWidget *>()) {
        if (widget->inherits("platform::ui::TableView"))
            rows.append({widget, widget->property("keyboardRowPlace")});
    }
    return rows;
}

void putKeyboardRowsBack(const QList<std::pair<QPointer<QWidget>, QVariant>> &rows)
{
    for (const auto &[list, row] : rows) {
        if (list && list->property("keyboardRowPlace") != row)
            list->setProperty("keyboardRowPlace", row);
    }
}

void putFocusBack(QWidget *top, const QPointer<QWidget> &before, bool ringBefore, bool keyboardFocusChange)
{
    if (!ringBefore) {
        // A press in the window, on a hidden widget of its own that passes
        // it to no one: the window hears the pointer was used.
        QWidget nobody(top);
        nobody.setAttribute(Qt::WA_NoMousePropagation);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&nobody, &press);
    }
    // As the focus moves on by itself: a ring only while the keyboard is in use.
    if (before && before->isVisible() && before->window() == top)
        before->setFocus(Qt::TabFocusReason);
    else if (QWidget *focused = QApplication::focusWidget(); focused && focused->window() == top)
        focused->clearFocus();
    top->setAttribute(Qt::WA_KeyboardFocusChange, keyboardFocusChange);
    if (QWidget *focused = QApplication::focusWidget(); focused && focused->window() == top)
        focused->update();
    QCoreApplication::processEvents();
}

} // namespace

// Besides what AccessCheck.h tells: a slider must have a value; no name may
// hold markup; no part of a control that takes the focus (a list's row, a
// text's link) may go unnamed; and a control that walks its own parts with
// Tab (a text's links) is pressed on through them, each in sight as it
// takes the focus.
QStringList accessFaults(QWidget &window)
{
    QWidget *top = QApplication::activeModalWidget();
    if (!top || !top->isVisible() || !top->windowHandle())
        top = &window;
    QStringList faults;
    if (!top->windowHandle() || !top->isVisible())
        return {QStringLiteral("the window is not shown")};

    // Before the window is made the active one: the focus it hands out then
    // may scroll a list to its keyboard row.
    const auto offsets = scrollOffsets(top);
    const auto rows = keyboardRows(top);
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    QCoreApplication::processEvents();
    const QPointer<QWidget> before = QApplication::focusWidget();
    const bool ringBefore = before && before->property("keyboardFocus").toBool();
    const bool keyboardFocusChange = top->testAttribute(Qt::WA_KeyboardFocusChange);

    struct Stop
    {
        QPointer<QWidget> widget;
        QRect part;
        QRect reading; // where it is read: see readingPlace
    };
    QList<Stop> cycle;
    const int limit = int(top->findChildren<QWidget *>().size()) + 2;
    for (int i = 0; i < limit; ++i) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(top->windowHandle(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget *to = QApplication::focusWidget();
        if (to && to == from && isWebSurface(from))
            to = tabOutOfPage(top, from);
        else if (to && to == from && focusedPart(from))
            to = tabOutOfParts(top, from, faults);
        if (!to && !from)
            break; // nothing here takes the focus
        if (!to || to->window() != top) {
            faults << QStringLiteral("Tab leaves the window from %1").arg(describeWidget(from));
            break;
        }
        if (to == from && from) {
            // Alone in the window Tab has nowhere else to go; with other
            // controls about, the control keeps Tab to itself. Controls
            // covered by what lies over them (a popup's dimming) are not
            // about: Tab must not reach them.
            const auto others = top->findChildren<QWidget *>();
            if (std::any_of(others.begin(), others.end(), [top, from](QWidget *w) {
                    if (w == from || !w->isVisible() || !w->isEnabled() || w->window() != top
                        || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy())
                        return false;
                    const QRect part = visiblePart(w, top);
                    return !part.isEmpty() && !coveredBy(w, top, part);
                })) {
                faults << QStringLiteral("Tab stays in %1").arg(describeWidget(from));
                break;
            }
            if (!cycle.isEmpty())
                break;
        }
        if (!cycle.isEmpty() && cycle.first().widget == to)
            break;
        // A list scrolled by the walk rebuilds its rows: when the first stop
        // was one of them, the round closes at its stand-in (the control at
        // its place in the list), or at the first stop met again.
        if (!cycle.isEmpty() && !cycle.first().widget
            && (readingPlace(to, visiblePart(to, top)) == cycle.first().reading
                || std::any_of(cycle.begin(), cycle.end(), [to](const Stop &s) { return s.widget == to; })))
            break;
        if (std::any_of(cycle.begin(), cycle.end(), [to](const Stop &s) { return s.widget == to; })) {
            faults << QStringLiteral("Tab goes round again at %1 without coming back to %2")
                          .arg(describeWidget(to), describeWidget(cycle.first().widget));
            break;
        }
        const QRect part = visiblePart(to, top);
        cycle << Stop{to, part, readingPlace(to, part)};
        const QString who = describeWidget(to);
        if (part.isEmpty()) {
            faults << QStringLiteral("%1 takes the focus out of sight at %2")
                          .arg(who, place(QRect(to->mapTo(top, QPoint()), to->size())));
        } else if (QWidget *cover = coveredBy(to, top, part)) {
            faults << QStringLiteral("%1 takes the focus under %2 at %3").arg(who, describeWidget(cover), place(part));
        }
        for (const QString &fault : readerFaults(to))
            faults << QStringLiteral("%1 at %2 %3").arg(who, place(part), fault);
    }

    // Reading order, from the control read first round the cycle.
    if (cycle.size() > 1) {
        qsizetype first = 0;
        for (qsizetype i = 1; i < cycle.size(); ++i) {
            if (!cycle[i].part.isEmpty() && readsBefore(cycle[i].reading, cycle[first].reading))
                first = i;
        }
        for (qsizetype n = 0; n + 1 < cycle.size(); ++n) {
            const Stop &a = cycle[(first + n) % cycle.size()];
            const Stop &b = cycle[(first + n + 1) % cycle.size()];
            if (!a.part.isEmpty() && !b.part.isEmpty() && readsBefore(b.reading, a.reading))
                faults << QStringLiteral("Tab goes back up from %1 at %2 to %3 at %4")
                              .arg(describeWidget(a.widget), place(a.part), describeWidget(b.widget), place(b.part));
        }
    }

    // Controls Tab does not reach are still read out and pressed.
    QList<QWidget *> controls;
    collectControls(top, top, controls);
    for (QWidget *control : std::as_const(controls)) {
        if (std::any_of(cycle.begin(), cycle.end(), [control](const Stop &s) { return s.widget == control; }))
            continue;
        const QRect part = visiblePart(control, top);
        if (part.isEmpty() || coveredBy(control, top, part))
            continue;
        for (const QString &fault : readerFaults(control))
            faults << QStringLiteral("%1 at %2 %3").arg(describeWidget(control), place(part), fault);
    }

    putFocusBack(top, before, ringBefore, keyboardFocusChange);
    putKeyboardRowsBack(rows);
    putScrollBack(offsets);
    QCoreApplication::processEvents();
    faults.removeDuplicates();
    return faults;
}

namespace {
bool &screensChecked()
{
    static bool checked = false;
    return checked;
}

// Watches the keyboard close what is on top of a window: Escape where there
// is something to leave, or Return, Enter or space on the control that
// leaves it (its Back, Cancel, Close). The next screen saved of that window
// is then held to the rule that the focus came back to a control of the
// screen below, in sight: never nowhere, nor on a hidden or covered control.
class CloseWatch : public QObject
{
public:
    static CloseWatch &instance()
    {
        static QPointer<CloseWatch> watch; // main thread; goes with the application
        if (!watch) {
            watch = new CloseWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
        return *watch;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != QApplication::focusWidget() && !widget->isWindow())
            return false;
        QWidget *window = widget->window();
        QAbstractButton *leaving = platform::ui::EscapeKey::leavingControl(window);
        if (!leaving)
            return false;
        const bool escape = key->key() == Qt::Key_Escape;
        const bool pressesLeaving = widget == leaving
                                    && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                                        || key->key() == Qt::Key_Space);
        if (escape || pressesLeaving) {
            // The window the person comes back to (an alert's own window
            // closes into the one below it).
            QWidget *below = window->parentWidget() ? window->parentWidget()->window() : window;
            m_closes.append({below, QStringLiteral("%1 closing what %2 left")
                                         .arg(escape ? QStringLiteral("Escape") : QStringLiteral("its button"),
                                              describeWidget(leaving))});
        }
        return false;
    }

    // Faults of the closes made in `window` since the last look.
    QStringList faultsIn(QWidget *window)
    {
        QStringList faults;
        for (qsizetype i = m_closes.size() - 1; i >= 0; --i) {
            const Close close = m_closes.at(i);
            if (close.window && close.window != window)
                continue;
            m_closes.removeAt(i);
            if (!close.window)
                continue;
            QWidget *focused = QApplication::focusWidget();
            QWidget *top = QApplication::activeModalWidget();
            if (top && top != window && top->isVisible())
                continue; // another alert is up: the focus is in it
            if (!focused || focused->window() != window)
                faults << QStringLiteral("after %1 the focus is nowhere").arg(close.what);
            else if (!focused->isVisible() || visiblePart(focused, window).isEmpty())
                faults << QStringLiteral("after %1 the focus is out of sight on %2").arg(close.what, describeWidget(focused));
            else if (QWidget *cover = coveredBy(focused, window, visiblePart(focused, window)))
                faults << QStringLiteral("after %1 the focus is on %2 under %3")
                              .arg(close.what, describeWidget(focused), describeWidget(cover));
        }
        return faults;
    }

private:
    using QObject::QObject;
    struct Close
    {
        QPointer<QWidget> window;
        QString what;
    };
    QList<Close> m_closes;
};
} // namespace

QStringList closeFaults(QWidget &window)
{
    return CloseWatch::instance().faultsIn(&window);
}

bool checkEveryScreen()
{
    screensChecked() = true;
    if (QCoreApplication::instance())
        CloseWatch::instance();
    return true;
}

bool everyScreenChecked()
{
    return screensChecked() || qEnvironmentVariableIsSet("KOVA_ACCESS_SURVEY");
}

void expectAccessible(QWidget &window, const QString &screen)
{
    QStringList unexpected;
    QStringList faults = closeFaults(window);
    faults << accessFaults(window);
    for (const QString &fault : std::as_const(faults)) {
        const bool expected = std::any_of(std::begin(kFaultsMendedElsewhere), std::end(kFaultsMendedElsewhere),
                                          [&](const MendedElsewhere &row) {
                                              return screen.contains(QLatin1String(row.screen))
                                                     && fault.contains(QLatin1String(row.fault));
                                          });
        if (!expected)
            unexpected << fault;
    }
    if (qEnvironmentVariableIsSet("KOVA_ACCESS_SURVEY")) {
        QFile out(qEnvironmentVariable("KOVA_ACCESS_SURVEY"));
        if (out.open(QIODevice::Append)) {
            for (const QString &fault : unexpected)
                out.write((screen + QStringLiteral("\t") + fault + QStringLiteral("\n")).toUtf8());
        }
        return;
    }
    EXPECT_TRUE(unexpected.isEmpty()) << "keyboard and screen reader on " << qPrintable(screen) << ":\n  "
                                      << qPrintable(unexpected.join(QStringLiteral("\n  ")));
}

} // namespace kova::test
