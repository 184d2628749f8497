#pragma once

// What the desktop program asks of the window manager that Qt cannot say: a frame without a close box.

class QWidget;

namespace tallyforge {

// Asks an X11 window manager for a title bar without a close box; elsewhere it does nothing. Qt can only
// leave the close button hint out, which window managers read as "every function allowed". Call it once
// the native window exists and before it is mapped, for example from showEvent.
void RequestNoCloseBox(QWidget& window);

}  // namespace tallyforge
