"""A Secret Service that answers after a delay, as a locked or busy keyring
does: it owns org.freedesktop.secrets on the journey's session bus and hands
every call made to it, `delay` seconds after it came, to the real keyring on
a bus of its own, then the keyring's answer back to the caller.

    slow_secret_service.py <session bus address> <keyring's bus address> <delay>

Prints "ready" once it owns the name. Signals of the keyring are not carried
over: an unlocked keyring prompts for nothing."""

import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.secrets"


def connect(address):
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def main():
    front_address, back_address, delay = sys.argv[1], sys.argv[2], float(sys.argv[3])
    front = connect(front_address)
    back = connect(back_address)
    loop = GLib.MainLoop()

    def answer(call, reply):
        if reply.get_message_type() == Gio.DBusMessageType.ERROR:
            out = Gio.DBusMessage.new_method_error_literal(call, reply.get_error_name(), "")
        else:
            out = Gio.DBusMessage.new_method_reply(call)
        if reply.get_body() is not None:
            out.set_body(reply.get_body())
        front.send_message(out, Gio.DBusSendMessageFlags.NONE)

    def forward(call):
        out = Gio.DBusMessage.new_method_call(NAME, call.get_path(), call.get_interface(), call.get_member())
        if call.get_body() is not None:
            out.set_body(call.get_body())

        def answered(connection, result):
            try:
                reply = connection.send_message_with_reply_finish(result)
            except GLib.Error as error:
                front.send_message(Gio.DBusMessage.new_method_error_literal(
                    call, "org.freedesktop.DBus.Error.Failed", error.message), Gio.DBusSendMessageFlags.NONE)
                return
            answer(call, reply)

        back.send_message_with_reply(out, Gio.DBusSendMessageFlags.NONE, -1, None, answered)
        return False

    own_names = {NAME}

    def incoming(connection, message, is_incoming):
        # Runs on GDBus's own thread: the call goes to the main loop, which
        # holds it for the delay.
        if not is_incoming or message.get_message_type() != Gio.DBusMessageType.METHOD_CALL:
            return message
        if message.get_destination() not in own_names:
            return message
        GLib.idle_add(lambda: GLib.timeout_add(int(delay * 1000), forward, message) and False)
        return None

    own_names.add(front.get_unique_name())
    front.add_filter(incoming)

    def acquired(connection, name):
        print("ready", flush=True)

    def lost(connection, name):
        print("lost the name %s" % name, file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name_on_connection(front, NAME, Gio.BusNameOwnerFlags.NONE, acquired, lost)
    loop.run()


if __name__ == "__main__":
    main()
