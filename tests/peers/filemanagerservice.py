#!/usr/bin/python3
"""A stand-in desktop file manager on the session bus: it owns org.freedesktop.FileManager1 and
appends one line per call to a record file ("ShowItems <uri> <uri>... | <startup id>"). Run it
under dbus-run-session; it prints the bus address as its first line once it can be called. With
--no-name it only prints the address and waits, so a test gets a bus without the service."""
import argparse
import os
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowFolders">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
    <method name="ShowItemProperties">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", default="")
    parser.add_argument("--no-name", action="store_true")
    args = parser.parse_args()
    address = os.environ.get("DBUS_SESSION_BUS_ADDRESS", "")
    loop = GLib.MainLoop()

    def ready():
        print(address, flush=True)

    if args.no_name:
        ready()
    else:
        node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)

        def called(connection, sender, path, interface, method, parameters, invocation):
            uris, startup = parameters.unpack()
            with open(args.record, "a", encoding="utf-8") as out:
                out.write("%s %s | %s\n" % (method, " ".join(uris), startup))
            invocation.return_value(None)

        def bus_acquired(connection, name):
            connection.register_object("/org/freedesktop/FileManager1", node.interfaces[0],
                                       called, None, None)

        def name_lost(connection, name):
            sys.exit(1)

        Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.FileManager1",
                         Gio.BusNameOwnerFlags.NONE, bus_acquired,
                         lambda connection, name: ready(), name_lost)
    # Ends with its input, so the bus session ends with the test that started it.
    GLib.io_add_watch(GLib.IOChannel.unix_new(0), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP,
                      lambda *unused: loop.quit() or False)
    loop.run()


if __name__ == "__main__":
    main()
