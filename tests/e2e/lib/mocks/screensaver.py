'''dbusmock template: org.freedesktop.ScreenSaver's inhibition, cookies 101, 102, ...;
the parameter "delay" holds back each answer for that many seconds.'''
BUS_NAME = 'org.freedesktop.ScreenSaver'
MAIN_OBJ = '/org/freedesktop/ScreenSaver'
MAIN_IFACE = 'org.freedesktop.ScreenSaver'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.cookies = 100
    mock.delay = (parameters or {}).get('delay', 0)
    mock.AddMethods(MAIN_IFACE, [
        ('Inhibit', 'ss', 'u', 'time.sleep(self.delay); self.cookies += 1; ret = dbus.UInt32(self.cookies)'),
        ('UnInhibit', 'u', '', ''),
    ])
