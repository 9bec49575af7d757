#!/usr/bin/python3
"""The desktop's file-chooser portal as a flow plays it, on the flow's private session bus.

Every SaveFile request is answered at once with the path given on the command line (or
cancelled with "--cancel"). Each request is printed as one JSON line to standard output,
after "ready" once the portal's name is owned.

    fake-portal.py /tmp/zub-e2e-x/call.md
"""
import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
XML = """
<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" name="parent_window" direction="in"/><arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" name="parent_window" direction="in"/><arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""

answer = None if sys.argv[1] == "--cancel" else sys.argv[1]
loop = GLib.MainLoop()


def request_path(sender, token):
    return f"{PATH}/request/{sender[1:].replace('.', '_')}/{token}"


def on_call(connection, sender, _path, _interface, method, parameters, invocation):
    parent, title, options = parameters.unpack()
    handle = request_path(sender, options.get("handle_token", "t"))
    print(json.dumps({"method": method, "title": title, "current_name": options.get("current_name")}), flush=True)
    invocation.return_value(GLib.Variant("(o)", (handle,)))
    if method == "SaveFile" and answer is not None:
        results = {"uris": GLib.Variant("as", [Gio.File.new_for_path(answer).get_uri()])}
        response = GLib.Variant("(ua{sv})", (0, results))
    else:
        response = GLib.Variant("(ua{sv})", (1, {}))

    def respond():
        connection.emit_signal(sender, handle, "org.freedesktop.portal.Request", "Response", response)
        return False

    GLib.idle_add(respond)


def on_property(_connection, _sender, _path, _interface, name):
    return GLib.Variant("u", 3) if name == "version" else None


def on_bus(connection, _name):
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    connection.register_object(PATH, info, on_call, on_property, None)


def on_name(_connection, _name):
    print("ready", flush=True)


def on_lost(_connection, _name):
    print("could not own the portal's name", file=sys.stderr, flush=True)
    loop.quit()


Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name, on_lost)
loop.run()
