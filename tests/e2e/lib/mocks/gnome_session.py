'''dbusmock template: org.gnome.SessionManager's inhibition, cookies 101, 102, ...'''
BUS_NAME = 'org.gnome.SessionManager'
MAIN_OBJ = '/org/gnome/SessionManager'
MAIN_IFACE = 'org.gnome.SessionManager'
SYSTEM_BUS = False


def load(mock, _parameters):
    mock.cookies = 100
    mock.AddMethods(MAIN_IFACE, [
        ('Inhibit', 'susu', 'u', 'self.cookies += 1; ret = dbus.UInt32(self.cookies)'),
        ('Uninhibit', 'u', '', ''),
    ])
