#pragma once

class QWidget;

namespace platform::ui {

// Integer tags by which code finds a subview again, as the phone's views
// carry them. Untagged widgets have tag 0.
namespace ViewTag {

int tag(const QWidget *view);
void setTag(QWidget *view, int tag);
// `root` itself when it has the tag, else the first descendant with it
// (depth first, in child order); null when none has it.
QWidget *viewWithTag(QWidget *root, int tag);

} // namespace ViewTag

} // namespace platform::ui
