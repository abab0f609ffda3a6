#pragma once

#include <functional>

class QWidget;

// A pop-up laid over a screen that closes by a button of its own (OK, Got
// it) rather than one Escape finds by name: Escape pressed anywhere in
// `popUp` calls `close`, as that button does. The watch goes with the view.
namespace EscapeCloses {

void install(QWidget *popUp, std::function<void()> close);

} // namespace EscapeCloses
