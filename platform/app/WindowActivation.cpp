#include "platform/app/WindowActivation.h"

#include <QGuiApplication>
#include <QWindow>

#if KOVA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace platform {

namespace {

#if KOVA_HAVE_XCB
// The EWMH request to activate `window`, from an application (source 1), at
// the time of the user's action that launched it.
void askX11WindowManager(QWindow *window, quint32 time)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window->screen())
        return;
    static const char kName[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
    if (!atom)
        return;
    const xcb_atom_t activeWindow = atom->atom;
    free(atom);
    if (activeWindow == XCB_ATOM_NONE)
        return; // no window manager that knows the request
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = activeWindow;
    event.data.data32[0] = 1; // an application's request
    event.data.data32[1] = time;
    event.data.data32[2] = XCB_NONE;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}
#endif

} // namespace

void activateForLaunch(QWindow *window, const LaunchActivation &activation)
{
    if (!window)
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")) && !activation.xdgActivationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activation.xdgActivationToken);
    window->requestActivate();
#if KOVA_HAVE_XCB
    // Qt asks with the time of the last event this program saw, which a
    // window manager that prevents focus stealing refuses after a while;
    // the launch's time is the user's click.
    if (platform == QLatin1String("xcb")) {
        if (const std::optional<quint32> time = activation.startupTime())
            askX11WindowManager(window, *time);
    }
#endif
}

} // namespace platform
