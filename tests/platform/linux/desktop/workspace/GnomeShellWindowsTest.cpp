// SPDX-License-Identifier: GPL-3.0-or-later
// The GNOME Shell window source against a Shell played by the test on a bus of its own: what
// Orvane's extension says, the extension's states, the Shell coming and going, and senders that
// pretend to be the Shell. (tests/wayland/run-gnome.sh runs it against the real GNOME Shell.)
#include "platform/linux/desktop/workspace/GnomeShellWindows.h"
#include "platform/linux/desktop/workspace/DesktopThread.h"

#include "support/Subprocess.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// posix_spawnp is given this process's environment so the daemon inherits it.
extern char** environ;

namespace orvane::platform {
namespace {

using namespace std::chrono_literals;

// Introspection data for both interfaces FakeShell serves. GetState returns the focused id and a
// list of (id, appId, wmClass, wmInstance) tuples; Activate and Minimize each take one id.
constexpr const char* shellXml = R"xml(<node>
  <interface name="org.gnome.Shell.Extensions">
    <method name="GetExtensionInfo">
      <arg type="s" direction="in"/><arg type="a{sv}" direction="out"/>
    </method>
  </interface>
  <interface name="dev.orvane.Shell.Windows">
    <method name="GetState">
      <arg type="t" direction="out"/><arg type="a(tsss)" direction="out"/>
    </method>
    <method name="Activate"><arg type="t" direction="in"/></method>
    <method name="Minimize"><arg type="t" direction="in"/></method>
  </interface>
</node>)xml";

// A dbus-daemon of the test's own, stopped when the object goes.
class PrivateBus {
public:
    // Writes a config that listens in the temporary directory and allows any name and any message.
    // It then spawns dbus-daemon with --print-address pointed at a pipe and reads the address up
    // to the first newline. If pipe or spawn fails, or nothing arrives in time, the address stays
    // empty and SetUp skips the test.
    PrivateBus()
    {
        const auto config = m_dir.path() / "bus.conf";
        test::writeText(config,
                        "<busconfig><type>custom</type><listen>unix:dir=" + m_dir.path().string() +
                            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                            "<allow own=\"*\"/><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                            "<allow eavesdrop=\"true\"/>"
                            "</policy></busconfig>");
        // pipe() sets no close-on-exec, so the child inherits the write end named in
        // --print-address. The parent closes its own copy right after spawning, so a daemon that
        // exits makes read return 0 and ends the loop.
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        std::vector<std::string> args{"dbus-daemon", "--config-file=" + config.string(), "--nofork",
                                      "--nopidfile", "--print-address=" + std::to_string(fds[1])};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const bool isStarted =
            ::posix_spawnp(&m_pid, "dbus-daemon", nullptr, nullptr, argv.data(), environ) == 0;
        ::close(fds[1]);
        // Each character may take up to 10 s to arrive; the loop stops at the newline, at end of
        // file or on a timeout.
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (isStarted && ::poll(&wait, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            m_address += c;
        ::close(fds[0]);
    }
    ~PrivateBus() { stop(); }
    // Resetting m_pid to -1 lets a second call, such as the destructor after the test's explicit
    // stop(), do nothing.
    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    const std::string& address() const { return m_address; } // empty when it did not start

private:
    // The destructor body stops the daemon before members are destroyed, so the socket directory
    // outlives the daemon.
    test::TempDir m_dir;
    pid_t m_pid = -1;
    std::string m_address;
};

// Opens a new authenticated message-bus connection, giving each caller its own unique name;
// returns null on failure and drops the error.
GDBusConnection* connectTo(const std::string& address)
{
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

struct ShellWindow {
    std::uint64_t id;
    std::string appId;
    std::string wmClass;
    std::string wmInstance;
};

// GNOME Shell as far as the source sees it: org.gnome.Shell.Extensions on /org/gnome/Shell and,
// while the extension is "enabled", its object. Serves calls on a thread of its own.
class FakeShell {
public:
    // Registers the Shell object inside a task posted to m_thread and waits for it with flush, so
    // the fake serves its calls there, as the class comment says. It then asks for org.gnome.Shell
    // with the do-not-queue flag, unless ownsShellName is false, as for the impostor, which must
    // never own the name.
    explicit FakeShell(const std::string& address, bool ownsShellName = true)
        : m_connection(connectTo(address)), m_node(g_dbus_node_info_new_for_xml(shellXml, nullptr))
    {
        m_thread.post([this] {
            m_shellId = g_dbus_connection_register_object(
                m_connection, "/org/gnome/Shell",
                g_dbus_node_info_lookup_interface(m_node, "org.gnome.Shell.Extensions"), &vtable,
                this, nullptr, nullptr);
        });
        m_thread.flush();
        if (ownsShellName)
            call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 "RequestName", g_variant_new("(su)", "org.gnome.Shell", 4u /*do not queue*/));
    }
    // Answers held invocations first, so no caller waits out its timeout. It then unregisters both
    // objects on the serving thread before closing and freeing the connection here.
    ~FakeShell()
    {
        answerHeld();
        m_thread.post([this] {
            setEnabled(false);
            g_dbus_connection_unregister_object(m_connection, m_shellId);
        });
        m_thread.flush();
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
        g_dbus_node_info_unref(m_node);
    }
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    // The connection's unique name on the bus, which the impostor test uses to address signals and
    // to forge NameOwnerChanged.
    std::string name() const { return g_dbus_connection_get_unique_name(m_connection); }
    GDBusConnection* connection() const { return m_connection; }

    // Only stores the new state; the source sees it the next time it calls GetState, which the
    // tests prompt with emitChanged.
    void setState(std::uint64_t focus, std::vector<ShellWindow> windows)
    {
        const std::lock_guard lock(m_mutex);
        m_focus = focus;
        m_windows = std::move(windows);
    }
    // Stored under the mutex because info() reads it on the serving thread.
    void setExtension(double state, const std::string& error)
    {
        const std::lock_guard lock(m_mutex);
        m_extensionState = state;
        m_extensionError = error;
    }
    // What the extension does on enable and on every change: a Changed signal.
    void enable()
    {
        m_thread.post([this] { setEnabled(true); });
        m_thread.flush();
        // The signal goes out only after flush, so the window object already exists when the
        // source calls GetState in response.
        emitChanged();
    }
    // Unregisters the window object, then announces the given state with an empty error.
    void disable(double state)
    {
        m_thread.post([this] { setEnabled(false); });
        m_thread.flush();
        setExtension(state, "");
        emitExtensionState();
    }
    // A null destination broadcasts the signal; the impostor passes the source's unique name so
    // the signal reaches only the source.
    void emitChanged(const char* to = nullptr)
    {
        g_dbus_connection_emit_signal(m_connection, to, "/dev/orvane/Shell/Windows",
                                      "dev.orvane.Shell.Windows", "Changed", nullptr, nullptr);
    }
    // The signal carries the extension's id string and the same dictionary that GetExtensionInfo
    // returns.
    void emitExtensionState(const char* to = nullptr)
    {
        g_dbus_connection_emit_signal(m_connection, to, "/org/gnome/Shell",
                                      "org.gnome.Shell.Extensions", "ExtensionStateChanged",
                                      g_variant_new("(s@a{sv})", "orvane@orvane.dev", info()),
                                      nullptr);
    }
    // GetState is answered only when answerHeld() is called, so that the test can act while
    // the source waits for its answer.
    void holdAnswers()
    {
        const std::lock_guard lock(m_mutex);
        m_isHolding = true;
    }
    // Lets a test wait until the source's GetState has reached the fake and is parked.
    std::size_t heldCount()
    {
        const std::lock_guard lock(m_mutex);
        return m_held.size();
    }
    // Swaps the held list out under the lock but replies outside it, because state() takes the
    // same non-recursive mutex.
    void answerHeld()
    {
        std::vector<GDBusMethodInvocation*> held;
        {
            const std::lock_guard lock(m_mutex);
            m_isHolding = false;
            held.swap(m_held);
        }
        for (GDBusMethodInvocation* invocation : held)
            g_dbus_method_invocation_return_value(invocation, state());
    }
    // Returns a copy taken under the lock, since onCall appends to the list from the serving
    // thread.
    std::vector<std::string> calls()
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::string caller()
    {
        const std::lock_guard lock(m_mutex);
        return m_caller;
    }
    // A synchronous call from the calling thread with a 5 s timeout; the reply and any error are
    // discarded.
    void call(const char* destination, const char* path, const char* interface, const char* method,
              GVariant* arguments)
    {
        GVariant* reply = g_dbus_connection_call_sync(
            m_connection, destination, path, interface, method, arguments, nullptr,
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (reply != nullptr)
            g_variant_unref(reply);
    }

private:
    // m_windowsId of 0 means no object is registered, so repeated enables or disables do nothing.
    void setEnabled(bool isEnabled)
    {
        if (isEnabled && m_windowsId == 0) {
            m_windowsId = g_dbus_connection_register_object(
                m_connection, "/dev/orvane/Shell/Windows",
                g_dbus_node_info_lookup_interface(m_node, "dev.orvane.Shell.Windows"), &vtable,
                this, nullptr, nullptr);
        } else if (!isEnabled && m_windowsId != 0) {
            g_dbus_connection_unregister_object(m_connection, m_windowsId);
            m_windowsId = 0;
        }
    }
    // For state 0 the dictionary is left empty, which the test table expects to read as "is not
    // installed". Any other state adds both the state and the error.
    GVariant* info()
    {
        const std::lock_guard lock(m_mutex);
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
        if (m_extensionState != 0) {
            g_variant_builder_add(&builder, "{sv}", "state",
                                  g_variant_new_double(m_extensionState));
            g_variant_builder_add(&builder, "{sv}", "error",
                                  g_variant_new_string(m_extensionError.c_str()));
        }
        return g_variant_builder_end(&builder);
    }
    // Builds the GetState reply (focus, windows) in the order setState stored; the tests expect
    // the source to reorder by its own window age.
    GVariant* state()
    {
        const std::lock_guard lock(m_mutex);
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a(tsss)"));
        for (const ShellWindow& window : m_windows)
            g_variant_builder_add(&builder, "(tsss)", static_cast<guint64>(window.id),
                                  window.appId.c_str(), window.wmClass.c_str(),
                                  window.wmInstance.c_str());
        return g_variant_new("(t@a(tsss))", static_cast<guint64>(m_focus),
                             g_variant_builder_end(&builder));
    }
    // One handler serves both interfaces. It records the sender of every call, answers
    // GetExtensionInfo and GetState, and logs the remaining methods with their id, as "Activate 9"
    // or "Minimize 5".
    static void onCall(GDBusConnection* /*connection*/, const gchar* sender, const gchar* /*path*/,
                       const gchar* /*interface*/, const gchar* method, GVariant* parameters,
                       GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<FakeShell*>(data);
        const std::string name = method;
        {
            const std::lock_guard lock(self->m_mutex);
            self->m_caller = sender;
        }
        if (name == "GetExtensionInfo") {
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(@a{sv})", self->info()));
        } else if (name == "GetState") {
            {
                const std::lock_guard lock(self->m_mutex);
                // While holding, the invocation is kept without a reply, and answerHeld() answers
                // it later, including from the destructor.
                if (self->m_isHolding) {
                    self->m_held.push_back(invocation);
                    return;
                }
            }
            g_dbus_method_invocation_return_value(invocation, self->state());
        } else {
            // Per shellXml, the remaining methods are Activate and Minimize, each with a single t
            // argument.
            guint64 id = 0;
            g_variant_get(parameters, "(t)", &id);
            const std::lock_guard lock(self->m_mutex);
            self->m_calls.push_back(name + " " + std::to_string(id));
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }
    // One static vtable serves both registrations; the `this` passed as user data tells onCall
    // which fake it belongs to.
    static constexpr GDBusInterfaceVTable vtable{onCall, nullptr, nullptr, {}};

    GDBusConnection* m_connection;
    GDBusNodeInfo* m_node;
    guint m_shellId = 0;
    guint m_windowsId = 0; // while the extension is enabled
    std::mutex m_mutex;
    std::uint64_t m_focus = 0;
    std::vector<ShellWindow> m_windows;
    double m_extensionState = 6; // loaded, not enabled
    std::string m_extensionError;
    std::vector<std::string> m_calls;
    std::string m_caller;
    bool m_isHolding = false;
    std::vector<GDBusMethodInvocation*> m_held;
    DesktopThread m_thread; // last: stops before what it serves goes
};

// Lets the source read what arrived until `condition` holds (`limit` at most), as the
// workspace's desktop thread does when its descriptor is readable.
template <typename Condition>
bool pumpUntil(GnomeShellWindows& windows, Condition condition,
               std::chrono::milliseconds limit = 5s)
{
    // In 20 ms slices, waits for the source's event descriptor, hands the source its events, then
    // drains this thread's default main context. The condition is checked after every round and
    // once more at the deadline.
    for (auto deadline = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < deadline;) {
        pollfd wait{windows.eventFd(), POLLIN, 0};
        ::poll(&wait, 1, 20);
        windows.takeEvents();
        // The connection tells that it closed in the context it was made in: this thread's.
        while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
        }
        if (condition())
            return true;
    }
    return condition();
}

// What the source knows, in the Shell's terms, for comparing with what the Shell said.
std::vector<std::string> describe(GnomeShellWindows& windows)
{
    // Marks the active window with "* " and the others with two spaces, then joins appId, wmClass
    // and wmInstance with single spaces. An empty appId gives "  " + "" + " files Files" = "
    // files Files".
    std::vector<std::string> lines;
    const auto active = windows.activeWindow();
    for (const WindowId id : windows.clientWindows()) {
        const WindowIdentity identity = windows.identity(id);
        lines.push_back((active == id ? "* " : "  ") + identity.appId + " " + identity.wmClass +
                        " " + identity.wmInstance);
    }
    return lines;
}

class GnomeShellWindowsTest : public testing::Test {
protected:
    // Every test here needs the private bus; without it the test is skipped rather than failed.
    void SetUp() override
    {
        if (m_bus.address().empty())
            GTEST_SKIP() << "dbus-daemon (package dbus-daemon) is needed and did not start";
    }
    PrivateBus m_bus;
};

TEST_F(GnomeShellWindowsTest, ComesOnlyWhereGnomeShellIsOnTheBus)
{
    // Before any FakeShell exists, nobody owns org.gnome.Shell, so connectTo returns null; an
    // unreachable address does too.
    EXPECT_EQ(GnomeShellWindows::connectTo(m_bus.address()), nullptr) << "no org.gnome.Shell";
    EXPECT_EQ(GnomeShellWindows::connectTo("unix:path=/nonexistent/bus"), nullptr);
    FakeShell shell(m_bus.address());
    EXPECT_NE(GnomeShellWindows::connectTo(m_bus.address()), nullptr);
}

TEST_F(GnomeShellWindowsTest, FollowsTheExtensionFromOffToOnAndOffAgain)
{
    FakeShell shell(m_bus.address());
    // Listed in another order than they came: the source lists them oldest first.
    shell.setState(9, {{9, "org.example.Editor.desktop", "org.example.Editor", ""},
                       {5, "", "files", "Files"}});
    // The extension is not enabled yet, but connectTo still succeeds; the source then asks for the
    // extension and lists no windows.
    const auto windows = GnomeShellWindows::connectTo(m_bus.address());
    ASSERT_NE(windows, nullptr);
    EXPECT_FALSE(windows->isAnswering());
    EXPECT_TRUE(windows->needsExtension());
    EXPECT_NE(windows->whyNotAnswering().find("is not enabled"), std::string::npos)
        << windows->whyNotAnswering();
    EXPECT_TRUE(windows->clientWindows().empty());

    shell.enable(); // the user turns the extension on: no restart of the source
    // Drives the source until it has reacted to the Changed signal from enable() and fetched the
    // state.
    ASSERT_TRUE(pumpUntil(*windows, [&] { return windows->isAnswering(); }));
    EXPECT_FALSE(windows->needsExtension());
    EXPECT_EQ(describe(*windows), (std::vector<std::string>{
                                      "   files Files",
                                      "* org.example.Editor.desktop org.example.Editor ",
                                  }));
    // By the order describe showed, ids[0] is the Files window (Shell id 5) and ids[1] the editor
    // (Shell id 9).
    const std::vector<WindowId> ids = windows->clientWindows();
    ASSERT_EQ(ids.size(), 2U);

    // The focus moves and a window comes: the ones known keep their numbers.
    shell.setState(5, {{5, "", "files", "Files"},
                       {9, "org.example.Editor.desktop", "org.example.Editor", ""},
                       {12, "org.example.Viewer.desktop", "viewer", ""}});
    shell.emitChanged();
    ASSERT_TRUE(pumpUntil(*windows, [&] { return windows->clientWindows().size() == 3; }));
    EXPECT_EQ(windows->activeWindow(), ids[0]);
    const std::vector<WindowId> now = windows->clientWindows();
    // The first two ids are unchanged and the viewer comes third, so known windows keep their
    // numbers across refetches.
    EXPECT_EQ(std::vector(now.begin(), now.begin() + 2), ids);

    // activate(ids[1]) maps back to Shell id 9 and iconify(ids[0]) to 5, so the fake logs
    // "Activate 9" then "Minimize 5".
    windows->activate(ids[1]);
    windows->iconify(ids[0]);
    EXPECT_TRUE(pumpUntil(*windows, [&] { return shell.calls().size() == 2; }));
    EXPECT_EQ(shell.calls(), (std::vector<std::string>{"Activate 9", "Minimize 5"}));

    // Once state 2 is announced and the object is gone, the source must drop every window and the
    // active one, and ask for the extension again.
    shell.disable(2);
    ASSERT_TRUE(pumpUntil(*windows, [&] { return !windows->isAnswering(); }));
    EXPECT_TRUE(windows->needsExtension());
    EXPECT_TRUE(windows->clientWindows().empty());
    EXPECT_EQ(windows->activeWindow(), std::nullopt);
}

TEST_F(GnomeShellWindowsTest, SaysWhyTheExtensionDoesNotAnswer)
{
    struct Case {
        double state;
        std::string error;
        std::string says;
    };
    // Each state the fake reports, with a phrase the explanation must contain; state 0 makes
    // info() send an empty dictionary.
    const Case cases[] = {
        {0, "", "is not installed"}, // the Shell knows no such extension
        {2, "", "is not enabled"},
        {6, "", "is not enabled"},
        {3, "SyntaxError: missing ; before statement", "failed in GNOME Shell: SyntaxError"},
        {4, "", "was not made for this version of GNOME Shell"},
        {1, "", "is enabled but does not answer"},
    };
    FakeShell shell(m_bus.address());
    const auto windows = GnomeShellWindows::connectTo(m_bus.address());
    ASSERT_NE(windows, nullptr);
    for (const Case& c : cases) {
        shell.setExtension(c.state, c.error);
        shell.emitExtensionState();
        // One source serves all cases, so each case also checks that it follows a change from the
        // previous case's state.
        EXPECT_TRUE(pumpUntil(
            *windows, [&] { return windows->whyNotAnswering().find(c.says) != std::string::npos; }))
            << "state " << c.state << ": " << windows->whyNotAnswering();
        EXPECT_TRUE(windows->needsExtension());
    }
}

// Reports 1100 windows with three damaged entries and a focus on an id not in the list. The source
// keeps the first 1024 entries minus the zero id (index 2) and the repeat of id 1 (index 3),
// leaving 1022. Index 1 keeps its window with an empty appId and its wmClass intact, so ids[2] is
// index 4, app5.
TEST_F(GnomeShellWindowsTest, KeepsWithinBoundsWhatTheShellSays)
{
    FakeShell shell(m_bus.address());
    std::vector<ShellWindow> many;
    for (std::uint64_t id = 1; id <= 1100; ++id)
        many.push_back({id, "app" + std::to_string(id) + ".desktop", "class", "instance"});
    many[1].appId = std::string(600, 'x'); // no name is that long
    many[2].id = 0;                        // no window
    many[3].id = many[0].id;               // listed twice
    // enable() runs before connectTo, so the source fetches the state while connecting and is
    // answering at once.
    shell.setState(5000 /*not listed*/, many);
    shell.enable();
    const auto windows = GnomeShellWindows::connectTo(m_bus.address());
    ASSERT_NE(windows, nullptr);
    ASSERT_TRUE(windows->isAnswering());
    const auto ids = windows->clientWindows();
    EXPECT_EQ(ids.size(), 1024U - 2U); // the first 1024, less the two that are no windows
    EXPECT_EQ(windows->activeWindow(), std::nullopt);
    EXPECT_EQ(windows->identity(ids[0]).appId, "app1.desktop");
    EXPECT_EQ(windows->identity(ids[1]).appId, "");
    EXPECT_EQ(windows->identity(ids[1]).wmClass, "class");
    EXPECT_EQ(windows->identity(ids[2]).appId, "app5.desktop");
}

TEST_F(GnomeShellWindowsTest, HearsOnlyTheShell)
{
    FakeShell shell(m_bus.address());
    shell.setState(7, {{7, "real.desktop", "real", ""}});
    shell.enable();
    const auto windows = GnomeShellWindows::connectTo(m_bus.address());
    ASSERT_NE(windows, nullptr);
    ASSERT_EQ(describe(*windows), std::vector<std::string>{"* real.desktop real "});
    // The source's unique name as the fake last saw it, used to aim the impostor's messages
    // straight at the source.
    const std::string source = shell.caller();

    // The source asks the Shell again, and waits for its answer meanwhile.
    shell.holdAnswers();
    shell.setState(7, {{7, "real.desktop", "real", ""}, {8, "other.desktop", "other", ""}});
    shell.emitChanged();
    // Waits until the source's new GetState is parked in the fake, so a reply serial is
    // outstanding while the impostor acts.
    ASSERT_TRUE(pumpUntil(*windows, [&] { return shell.heldCount() == 1; }));

    // Another client of the bus plays the Shell, its extension and the bus itself, and answers
    // the question on its way (serials are small numbers).
    FakeShell impostor(m_bus.address(), false);
    impostor.setState(1, {{1, "fake.desktop", "fake", ""}});
    impostor.enable();
    impostor.setExtension(3, "impostor");
    impostor.emitExtensionState(source.c_str());
    impostor.emitChanged(source.c_str());
    // A forged NameOwnerChanged that claims the Shell's name moved to the impostor, sent by the
    // impostor instead of by the bus.
    g_dbus_connection_emit_signal(
        impostor.connection(), source.c_str(), "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameOwnerChanged",
        g_variant_new("(sss)", "org.gnome.Shell", shell.name().c_str(), impostor.name().c_str()),
        nullptr);
    // Sends method returns for reply serials 1 to 99 to the source, to cover whichever serial the
    // parked GetState used. The test expects none of them to be taken as its answer.
    for (guint32 serial = 1; serial < 100; ++serial) {
        GDBusMessage* answer = g_dbus_message_new();
        g_dbus_message_set_message_type(answer, G_DBUS_MESSAGE_TYPE_METHOD_RETURN);
        g_dbus_message_set_reply_serial(answer, serial);
        g_dbus_message_set_destination(answer, source.c_str());
        g_dbus_message_set_body(answer,
                                g_variant_new_parsed("(@t 1, [(@t 1, 'fake.desktop', 'f', '')])"));
        g_dbus_connection_send_message(impostor.connection(), answer,
                                       G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
        g_object_unref(answer);
    }
    // Whatever the impostor sent has reached the source once the source has answered this.
    impostor.call(source.c_str(), "/", "org.freedesktop.DBus.Peer", "Ping", nullptr);
    // A condition that never holds turns pumpUntil into a fixed 300 ms run.
    pumpUntil(
        *windows, [] { return false; }, 300ms); // whatever that made the source do
    EXPECT_EQ(describe(*windows), std::vector<std::string>{"* real.desktop real "});
    EXPECT_EQ(windows->whyNotAnswering().find("impostor"), std::string::npos);

    // Releasing the real answer must bring in the two-window state, and the impostor must have
    // received no call at all.
    shell.answerHeld();
    EXPECT_TRUE(pumpUntil(*windows, [&] { return windows->clientWindows().size() == 2; }));
    EXPECT_EQ(describe(*windows),
              (std::vector<std::string>{"* real.desktop real ", "  other.desktop other "}));
    EXPECT_TRUE(impostor.calls().empty());
    EXPECT_EQ(impostor.caller(), "") << "the source asked the impostor";
}

TEST_F(GnomeShellWindowsTest, FollowsTheShellLeavingAndComingBack)
{
    // Held in a unique_ptr so the Shell can leave mid-test: reset runs the destructor, which
    // closes its connection and so frees the name.
    auto shell = std::make_unique<FakeShell>(m_bus.address());
    shell->setState(3, {{3, "a.desktop", "a", ""}});
    shell->enable();
    const auto windows = GnomeShellWindows::connectTo(m_bus.address());
    ASSERT_NE(windows, nullptr);
    ASSERT_TRUE(windows->isAnswering());

    shell.reset();
    ASSERT_TRUE(pumpUntil(*windows, [&] { return !windows->isAnswering(); }));
    // With no owner of org.gnome.Shell, needsExtension is false and the reason is a fixed
    // sentence.
    EXPECT_FALSE(windows->needsExtension()) << "no Shell, so no extension to enable";
    EXPECT_EQ(windows->whyNotAnswering(), "GNOME Shell is not on the session bus");
    EXPECT_TRUE(windows->clientWindows().empty());

    // A new fake takes the name, and the test expects the same source object to start answering
    // again.
    FakeShell next(m_bus.address());
    next.setState(4, {{4, "b.desktop", "b", ""}});
    next.enable();
    ASSERT_TRUE(pumpUntil(*windows, [&] { return windows->isAnswering(); }));
    EXPECT_EQ(describe(*windows), std::vector<std::string>{"* b.desktop b "});

    EXPECT_TRUE(windows->isConnected());
    // Stopping the daemon ends the source's own connection; pumpUntil drains the main context,
    // where the closing is reported.
    m_bus.stop();
    EXPECT_TRUE(pumpUntil(*windows, [&] { return !windows->isConnected(); }));
}

} // namespace
} // namespace orvane::platform
