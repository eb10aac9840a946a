// Implements: idle inhibition through org.freedesktop.portal.Inhibit (released by closing
// its request object), org.freedesktop.ScreenSaver (UnInhibit with the cookie) and
// org.gnome.SessionManager (Uninhibit with the cookie), all asynchronous on the session
// bus, which is itself obtained asynchronously. The calls and their answers run on a
// thread of their own with its own main context, so the main thread never waits for the
// bus, and the process can wait at its end for the answers still on the way: an
// inhibition granted after the window let go of it is given back then too.
// Does not: cancel an Inhibit already sent (the service may have granted it, and its
// cookie would be lost), start a session bus where there is none, or give the portal a
// Wayland window handle (it takes the inhibition without one).
#include "SessionInhibitGtk.h"

#include <gio/gio.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace pellorin::host {

namespace {

// Longest wait for a service's answer; a hung service leaves the show uninhibited by it.
constexpr int kCallTimeoutMilliseconds = 5000;
constexpr const char* kApplicationId = "com.zelkor.pellorin";
constexpr const char* kApplicationName = "Pellorin";
constexpr const char* kReason = "Showing pictures in full screen";
// The idle flag of the portal's and GNOME's Inhibit.
constexpr guint32 kInhibitIdle = 8;

enum class Kind { kPortal, kScreenSaver, kGnomeSession };

struct Service {
    Kind kind;
    const char* name;
    const char* path;
    const char* interface;
    const char* release;
};

const Service kServices[] = {
    {Kind::kPortal, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Inhibit", "Close"},
    {Kind::kScreenSaver, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
        "UnInhibit"},
    {Kind::kGnomeSession, "org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
        "Uninhibit"},
};

// Whether a session bus is there to be asked, without GLib's fallback of launching one
// (a bus started for this process holds no screen saver, and starting it would block).
bool SessionBusConfigured()
{
    if (getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr)
        return true;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr)
        return false;
    std::string socket = std::string(runtime) + "/bus";
    struct stat info;
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Longest wait, as the process ends, for inhibitions given up but not yet given back.
constexpr auto kExitWait = std::chrono::seconds(1);

// The thread that talks to the bus, and what the process's end waits for. Only that thread
// touches the requests; the count and the bus are shared under the lock.
struct BusThread {
    GMainContext* context = nullptr;
    std::mutex lock;
    std::condition_variable settled;
    int unsettled = 0;   // requests let go of, not yet given back (or found not granted)
    bool allDropped = false;   // at the process's end, every request has been let go of
    GDBusConnection* bus = nullptr;   // kept from its first use on, for the flush at the end
};

void* Run(void* context)
{
    // GDBus answers in the thread-default context of the thread that made the call.
    g_main_context_push_thread_default(static_cast<GMainContext*>(context));
    g_main_loop_run(g_main_loop_new(static_cast<GMainContext*>(context), FALSE));
    return nullptr;
}

BusThread& Bus()
{
    static BusThread* thread = [] {
        auto* made = new BusThread;   // never destroyed: the process's end still uses it
        made->context = g_main_context_new();
        g_thread_unref(g_thread_new("pellorin-dbus", Run, made->context));
        return made;
    }();
    return *thread;
}

void Settled()
{
    BusThread& thread = Bus();
    std::lock_guard<std::mutex> hold(thread.lock);
    thread.unsettled--;
    thread.settled.notify_all();
}

}   // namespace

// One service's inhibition, on the bus thread. It lives while its owner wants it or an
// answer is on the way, whichever lasts longer; the last of the two deletes it.
struct SessionInhibitGtk::Request {
    const Service& service;
    unsigned long xid;
    bool wanted = true;
    bool pending = true;
    GDBusConnection* bus = nullptr;
    bool granted = false;
    guint32 cookie = 0;
    std::string handle;

    Request(const Service& which, unsigned long toplevelXid) : service(which), xid(toplevelXid) {}

    ~Request()
    {
        if (bus != nullptr)
            g_object_unref(bus);
    }

    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // The owner lets go: the inhibition is given back now, or when the answer comes.
    void Drop()
    {
        wanted = false;
        if (!pending)
            Finish();
    }

    void Finish()
    {
        if (granted)
            Release();
        std::erase(Live(), this);
        delete this;
        Settled();
    }

    // Every request started and not yet finished.
    static std::vector<Request*>& Live()
    {
        static auto* live = new std::vector<Request*>;   // never destroyed: used at the end
        return *live;
    }

    static int Start(void* self)
    {
        Live().push_back(static_cast<Request*>(self));
        g_bus_get(G_BUS_TYPE_SESSION, nullptr, BusReady, self);
        return G_SOURCE_REMOVE;
    }

    static int DropAll(void*)
    {
        std::vector<Request*> wanted;
        for (Request* request : Live())
            if (request->wanted)
                wanted.push_back(request);
        BusThread& thread = Bus();
        {
            std::lock_guard<std::mutex> hold(thread.lock);
            thread.unsettled += int(wanted.size());
        }
        for (Request* request : wanted)
            request->Drop();
        std::lock_guard<std::mutex> hold(thread.lock);
        thread.allDropped = true;
        thread.settled.notify_all();
        return G_SOURCE_REMOVE;
    }

    static int Dropped(void* self)
    {
        static_cast<Request*>(self)->Drop();
        return G_SOURCE_REMOVE;
    }

    GVariant* InhibitArguments() const
    {
        switch (service.kind) {
        case Kind::kPortal: {
            GVariantBuilder options;
            g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
            g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(kReason));
            char window[32] = "";
            if (xid != 0)
                snprintf(window, sizeof window, "x11:%lx", xid);
            return g_variant_new("(sua{sv})", window, kInhibitIdle, &options);
        }
        case Kind::kScreenSaver:
            return g_variant_new("(ss)", kApplicationName, kReason);
        case Kind::kGnomeSession:
            return g_variant_new("(susu)", kApplicationId, guint32(xid), kReason, kInhibitIdle);
        }
        return nullptr;
    }

    void Release()
    {
        // No answer is awaited: the call only has to reach the service.
        if (service.kind == Kind::kPortal) {
            g_dbus_connection_call(bus, service.name, handle.c_str(), "org.freedesktop.portal.Request", service.release,
                nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMilliseconds, nullptr, nullptr, nullptr);
        } else {
            g_dbus_connection_call(bus, service.name, service.path, service.interface, service.release,
                g_variant_new("(u)", cookie), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMilliseconds,
                nullptr, nullptr, nullptr);
        }
    }

    static void BusReady(GObject*, GAsyncResult* result, void* self)
    {
        auto* request = static_cast<Request*>(self);
        request->bus = g_bus_get_finish(result, nullptr);
        if (request->bus == nullptr || !request->wanted) {
            request->pending = false;
            if (!request->wanted)
                request->Finish();
            return;
        }
        {
            BusThread& thread = Bus();
            std::lock_guard<std::mutex> hold(thread.lock);
            if (thread.bus == nullptr) {
                thread.bus = G_DBUS_CONNECTION(g_object_ref(request->bus));
                // A session bus that goes away ends the inhibitions, never the viewer.
                g_dbus_connection_set_exit_on_close(request->bus, FALSE);
            }
        }
        // The portal is started on demand; a screen saver that is not running has
        // nothing to inhibit.
        GDBusCallFlags flags =
            request->service.kind == Kind::kPortal ? G_DBUS_CALL_FLAGS_NONE : G_DBUS_CALL_FLAGS_NO_AUTO_START;
        g_dbus_connection_call(request->bus, request->service.name, request->service.path, request->service.interface,
            "Inhibit", request->InhibitArguments(), nullptr, flags, kCallTimeoutMilliseconds, nullptr, Answered,
            request);
    }

    static void Answered(GObject*, GAsyncResult* result, void* self)
    {
        auto* request = static_cast<Request*>(self);
        request->pending = false;
        GVariant* reply = g_dbus_connection_call_finish(request->bus, result, nullptr);
        if (reply != nullptr) {
            if (request->service.kind == Kind::kPortal && g_variant_is_of_type(reply, G_VARIANT_TYPE("(o)"))) {
                const char* path = nullptr;
                g_variant_get(reply, "(&o)", &path);
                request->handle = path;
                request->granted = true;
            } else if (request->service.kind != Kind::kPortal && g_variant_is_of_type(reply, G_VARIANT_TYPE("(u)"))) {
                g_variant_get(reply, "(u)", &request->cookie);
                request->granted = true;
            }
            g_variant_unref(reply);
        }
        if (!request->wanted)
            request->Finish();
    }
};

// The window goes just before the program quits, and its going may come after the main
// loop's end: what is still held is given back here, the answers still on the way are
// awaited (briefly), and the releases written out before the connection closes.
void SessionInhibitGtk::FinishAtExit()
{
    BusThread& thread = Bus();
    g_main_context_invoke(thread.context, Request::DropAll, nullptr);
    GDBusConnection* bus = nullptr;
    {
        std::unique_lock<std::mutex> hold(thread.lock);
        thread.settled.wait_for(hold, kExitWait, [&] { return thread.allDropped && thread.unsettled == 0; });
        bus = thread.bus;
    }
    if (bus != nullptr)
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

SessionInhibitGtk::SessionInhibitGtk(unsigned long toplevelXid)
{
    if (!SessionBusConfigured())
        return;
    static bool waitsAtExit = false;
    if (!waitsAtExit) {
        waitsAtExit = true;
        atexit(FinishAtExit);
    }
    for (const Service& service : kServices) {
        fRequests.push_back(new Request(service, toplevelXid));
        g_main_context_invoke(Bus().context, Request::Start, fRequests.back());
    }
}

SessionInhibitGtk::~SessionInhibitGtk()
{
    if (fRequests.empty())
        return;
    BusThread& thread = Bus();
    {
        std::lock_guard<std::mutex> hold(thread.lock);
        thread.unsettled += int(fRequests.size());
    }
    // Queued after each request's start, so handled after it on the bus thread.
    for (Request* request : fRequests)
        g_main_context_invoke(thread.context, Request::Dropped, request);
}

}   // namespace pellorin::host
