/*
 * Keeps an integer tag on a widget as a dynamic property and searches a widget tree for it
 * recursively.
 */
#include "platform/views/ViewTag.h"

#include <QVariant>
#include <QWidget>

namespace platform::ui::ViewTag {

namespace {
constexpr char kTagProperty[] = "kovaViewTag";
}

int tag(const QWidget *view)
{
    return view ? view->property(kTagProperty).toInt() : 0;
}

void setTag(QWidget *view, int tag)
{
    if (view)
        view->setProperty(kTagProperty, tag);
}

QWidget *viewWithTag(QWidget *root, int wanted)
{
    if (!root)
        return nullptr;
    // Looking for 0 matches the first untagged widget, often the root itself.
    if (tag(root) == wanted)
        return root;
    for (QObject *child : root->children()) {
        // Children can also be layouts or other plain objects, which are skipped.
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            if (QWidget *found = viewWithTag(widget, wanted))
                return found;
        }
    }
    return nullptr;
}

} // namespace platform::ui::ViewTag
