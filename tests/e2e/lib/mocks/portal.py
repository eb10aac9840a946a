'''dbusmock template: the desktop portal's Inhibit. Each call makes a request object
/org/freedesktop/portal/desktop/request/1/tN (N = 1, 2, ...) whose Close logs
"Closed PATH".'''
BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Inhibit'
SYSTEM_BUS = False

REQUEST = '/org/freedesktop/portal/desktop/request/1/t'
INHIBIT = '''
self.requests += 1
path = '%s%d' % (self.request_prefix, self.requests)
self.AddObject(path, 'org.freedesktop.portal.Request', {},
               [('Close', '', '', 'self.log("Closed " + self.path)')])
ret = dbus.ObjectPath(path)
'''


def load(mock, _parameters):
    mock.requests = 0
    mock.request_prefix = REQUEST
    mock.AddMethods(MAIN_IFACE, [('Inhibit', 'sua{sv}', 'o', INHIBIT)])
