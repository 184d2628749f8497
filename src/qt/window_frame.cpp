#include "qt/window_frame.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>

#ifdef TALLYFORGE_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tallyforge {

void RequestNoCloseBox([[maybe_unused]] QWidget& window) {
#if defined(TALLYFORGE_HAVE_XCB) && QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;  // Wayland, offscreen: no Motif hints there (offscreen may still claim an X11 interface)
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return;
    }
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
    if (reply == nullptr) {
        return;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    // The Motif hints: which fields count (functions, decorations), the functions allowed (move only), the
    // decorations (border and title), no input mode, no status.
    constexpr std::uint32_t kFunctionsAndDecorations = 0x1 | 0x2;
    constexpr std::uint32_t kMove = 0x4;
    constexpr std::uint32_t kBorderAndTitle = 0x2 | 0x8;
    const std::array<std::uint32_t, 5> hints{kFunctionsAndDecorations, kMove, kBorderAndTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom, atom, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
    xcb_flush(connection);
#endif
}

}  // namespace tallyforge
