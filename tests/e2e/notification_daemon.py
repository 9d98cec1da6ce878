"""A notification service for the end-to-end tests: it owns org.freedesktop.Notifications on
the session bus it is started on and appends every notification it gets to a file, one JSON
object a line. Usage: notification_daemon.py RECORD_FILE (prints "ready" once it owns the name).
"""

import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = 'org.freedesktop.Notifications'


class Notifications(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, '/org/freedesktop/Notifications')
        self.record = record
        self.last_id = 0

    @dbus.service.method(NAME, in_signature='susssasa{sv}i', out_signature='u')
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        self.last_id += 1
        image = hints.get('image-data')
        entry = {
            'app_name': str(app_name), 'app_icon': str(app_icon), 'summary': str(summary), 'body': str(body),
            'hints': sorted(str(key) for key in hints.keys()),
            'image': [int(image[0]), int(image[1])] if image is not None else None,
        }
        with open(self.record, 'a', encoding='utf-8') as f:
            f.write(json.dumps(entry, ensure_ascii=False) + '\n')
        return dbus.UInt32(self.last_id)

    @dbus.service.method(NAME, in_signature='', out_signature='as')
    def GetCapabilities(self):
        return ['body']

    @dbus.service.method(NAME, in_signature='', out_signature='ssss')
    def GetServerInformation(self):
        return ('mirvak-e2e', 'mirvak', '1', '1.2')

    @dbus.service.method(NAME, in_signature='u', out_signature='')
    def CloseNotification(self, notification_id):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    service = Notifications(bus, sys.argv[1])
    print('ready', flush=True)
    GLib.MainLoop().run()
    del name, service


if __name__ == '__main__':
    main()
