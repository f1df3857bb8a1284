/*
 * Asks the X11 window manager to give a top-level Qt widget a frame with only a close button, by
 * writing the toolbar window type first into its _NET_WM_WINDOW_TYPE property, ahead of the types
 * already there. Outside X11, or for a widget that is not a window, it does nothing.
 */
#include "platform/WindowFrame.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    // A failed request leaves no reply, which gives XCB_ATOM_NONE.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

void AskCloseButtonOnly(QWidget* window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window || !window->isWindow())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t type = Atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t toolbar = Atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    if (type == XCB_ATOM_NONE || toolbar == XCB_ATOM_NONE)
        return;
    // The types Qt gave, after the one that carries no buttons but close:
    // a window manager takes the first it knows.
    std::vector<xcb_atom_t> types{toolbar};
    // Reads at most 32 atoms, since the length is counted in 32-bit units.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, id, type, XCB_ATOM_ATOM, 0, 32);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes, so 8 bytes give 2 atoms.
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            if (atoms[i] != toolbar)
                types.push_back(atoms[i]);
    }
    // Replace mode overwrites the whole list; the earlier types survive only because they were
    // copied in above.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, uint32_t(types.size()),
                        types.data());
    // Sends the queued requests now, since no reply is awaited.
    xcb_flush(connection);
}
