// KeepEmptyTitle: a window whose title is "" shows an empty title.
//
// Left alone, the toolkit puts the program's name in the place of an empty
// window title, so a box titled "" (the title an executable named "..brinapp"
// gives) would read "..brinapp" in the window list. Under X11 the window's name
// properties are cleared again after every such substitution; elsewhere (Wayland)
// the window system keeps the toolkit's fallback.
#pragma once

class QWidget;

namespace platform {

// From now on, whenever `window` has an empty title, its shown title is empty.
void KeepEmptyTitle(QWidget& window);

}  // namespace platform
