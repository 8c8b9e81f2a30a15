// SPDX-License-Identifier: GPL-3.0-or-later
// The KWin window source on a private session bus (GTestDBus), with the test playing KWin: its
// scripting interface as Plasma 5 and 6 offer it, and the script's side of the conversation. The
// script itself runs in a real KWin in tests/wayland/run-kwin.sh.
#include "platform/linux/desktop/workspace/KWinScriptWindows.h"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace orvane::platform {
namespace {

using namespace std::chrono_literals;

// Prefers the remote D-Bus error name, such as "org.freedesktop.DBus.Error.AccessDenied", and
// falls back to the local message when the error has none. A null error gives an empty string.
std::string errorName(GError* error)
{
    gchar* name = error != nullptr ? g_dbus_error_get_remote_error(error) : nullptr;
    std::string result = name != nullptr ? name : (error != nullptr ? error->message : "");
    g_free(name);
    return result;
}

// Opens a new authenticated message-bus connection with its own unique name; returns null on
// failure.
GDBusConnection* connectTo(const std::string& address)
{
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

// A call's outcome: the reply's strings, or the D-Bus error's name.
struct Outcome {
    // Set by the reply callback whether the call succeeded or failed; tests spin until it is true
    // before reading the rest.
    bool isDone = false;
    // Filled only when the reply's type is exactly (as), as a NextCommands answer is; other
    // replies leave it empty.
    std::vector<std::string> strings;
    std::string error;
};

// Calls Orvane's object from `bus`; the outcome fills in once the answer arrives.
std::shared_ptr<Outcome> callOrvane(GDBusConnection* bus, const std::string& orvane,
                                    const char* method, GVariant* parameters)
{
    // A heap copy of the shared_ptr is passed as the callback's data, so the Outcome lives until
    // the reply arrives even if the caller dropped its own copy. The callback takes that copy back
    // into a unique_ptr, which frees it.
    auto outcome = std::make_shared<Outcome>();
    // The 60 s timeout keeps a NextCommands poll that the source holds open from timing out during
    // a test.
    g_dbus_connection_call(
        bus, orvane.c_str(), KWinScriptWindows::objectPath, KWinScriptWindows::interfaceName,
        method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 60000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<std::shared_ptr<Outcome>> out(
                static_cast<std::shared_ptr<Outcome>*>(data));
            GError* error = nullptr;
            GVariant* reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            Outcome& done = **out;
            done.isDone = true;
            if (reply == nullptr) {
                done.error = errorName(error);
                g_error_free(error);
                return;
            }
            if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(as)"))) {
                GVariantIter* strings = nullptr;
                g_variant_get(reply, "(as)", &strings);
                for (const gchar* text = nullptr; g_variant_iter_next(strings, "&s", &text);)
                    done.strings.emplace_back(text);
                g_variant_iter_free(strings);
            }
            g_variant_unref(reply);
        },
        new std::shared_ptr<Outcome>(outcome));
    return outcome;
}

// How the played KWin numbers and runs scripts.
enum class Plasma {
    six,         // a script's object is /Scripting/Script<id>
    five,        // it is /<id>
    numberTaken, // Plasma 5, and the number KWin hands out is another script's: only start() works
    refusing,    // loadScript() fails, as when KWin cannot read the file
};

// KWin's scripting interface over D-Bus, and, once Orvane's script runs, that script.
class FakeKWin {
public:
    // Registers /Scripting and one script object on its own connection, then asks for org.kde.KWin
    // with the do-not-queue flag 4. hasLeftover marks the plugin name as already loaded.
    // isUnloadLate makes the first unload of a loaded name take effect only at the next
    // loadScript.
    FakeKWin(const std::string& address, Plasma plasma, bool hasLeftover, bool isUnloadLate)
        : m_bus(connectTo(address)), m_plasma(plasma), m_isUnloadLate(isUnloadLate)
    {
        if (hasLeftover)
            m_loaded.insert(KWinScriptWindows::pluginName);
        // Static, so it is built once and shared by every FakeKWin; interfaces[0] is
        // org.kde.kwin.Scripting and interfaces[1] is org.kde.kwin.Script, in XML order.
        static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(
            R"(<node>
              <interface name="org.kde.kwin.Scripting">
                <method name="loadScript">
                  <arg type="s" direction="in"/><arg type="s" direction="in"/>
                  <arg type="i" direction="out"/>
                </method>
                <method name="unloadScript">
                  <arg type="s" direction="in"/><arg type="b" direction="out"/>
                </method>
                <method name="start"/>
              </interface>
              <interface name="org.kde.kwin.Script"><method name="run"/></interface>
            </node>)",
            nullptr);
        // A lambda without captures converts to the function pointer GDBus needs. It forwards the
        // object path too, so run() can be logged per path.
        static const GDBusInterfaceVTable vtable{
            [](GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* method,
               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
                static_cast<FakeKWin*>(self)->handle(path, method, parameters, invocation);
            },
            nullptr,
            nullptr,
            {}};
        m_scripting = g_dbus_connection_register_object(m_bus, "/Scripting", node->interfaces[0],
                                                        &vtable, this, nullptr, nullptr);
        // The object that answers run(): Plasma 6's path, or Plasma 5's for the number given out.
        const std::string scriptPath = plasma == Plasma::six    ? "/Scripting/Script0"
                                       : plasma == Plasma::five ? "/0"
                                                                : "/1";
        // Only this one script object exists; Plasma::refusing also gets /1, although nothing is
        // ever loaded there.
        m_script = g_dbus_connection_register_object(m_bus, scriptPath.c_str(), node->interfaces[1],
                                                     &vtable, this, nullptr, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(
            m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.kde.KWin", 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (reply != nullptr)
            g_variant_unref(reply);
    }
    // Destroying the fake is the same as KWin leaving the bus.
    ~FakeKWin() { leave(); }

    // KWin's process ends: its connection closes.
    void leave()
    {
        // A null m_bus means leave() already ran, so the destructor after an explicit leave() does
        // nothing.
        if (m_bus == nullptr)
            return;
        g_dbus_connection_unregister_object(m_bus, m_scripting);
        g_dbus_connection_unregister_object(m_bus, m_script);
        g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
        g_object_unref(m_bus);
        m_bus = nullptr;
    }

    // What Orvane asked KWin, in order: "unloadScript orvane-windows", "run /0", ... (a call to
    // an object this KWin does not have, such as Plasma 6's script path on Plasma 5, is not here)
    const std::vector<std::string>& calls() const { return m_calls; }
    const std::string& scriptText() const { return m_scriptText; }
    const std::string& scriptFile() const { return m_scriptFile; }
    const std::string& orvane() const { return m_orvane; } // where the script reports
    // Counts as loaded until an unload that takes effect at once, or until the deferred one is
    // applied at the next loadScript.
    bool isLoaded() const { return m_loaded.count(KWinScriptWindows::pluginName) != 0; }

    // The script's calls.
    std::shared_ptr<Outcome> report(const char* method, GVariant* parameters)
    {
        // Calls from KWin's own connection to the unique name the script text gave, so the source
        // sees the owner of org.kde.KWin as the sender; the Outcome completes later.
        return callOrvane(m_bus, m_orvane, method, parameters);
    }
    void window(const std::string& id, const std::string& desktopFileName,
                const std::string& resourceClass = {}, const std::string& resourceName = {})
    {
        report("WindowChanged", g_variant_new("(ssss)", id.c_str(), desktopFileName.c_str(),
                                              resourceClass.c_str(), resourceName.c_str()));
    }
    void activated(const std::string& id) { report("Activated", g_variant_new("(s)", id.c_str())); }
    // NextCommands takes no arguments; its reply is the pending commands as strings.
    std::shared_ptr<Outcome> poll() { return report("NextCommands", nullptr); }

private:
    void handle(const std::string& path, const std::string& method, GVariant* parameters,
                GDBusMethodInvocation* invocation)
    {
        // Replies whether the name was loaded. With m_isUnloadLate, the name is only noted in
        // m_unloadLater and stays taken.
        if (method == "unloadScript") {
            const gchar* name = nullptr;
            g_variant_get(parameters, "(&s)", &name);
            m_calls.push_back("unloadScript " + std::string(name));
            const bool wasLoaded = m_loaded.count(name) != 0;
            // Like KWin's deleteLater(): the name is still taken for the next load.
            if (m_isUnloadLate && wasLoaded)
                m_unloadLater = name;
            else
                m_loaded.erase(name);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", wasLoaded));
            return;
        }
        if (method == "loadScript" && m_plasma == Plasma::refusing) {
            m_calls.emplace_back("loadScript refused");
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.kde.kwin.Scripting.FileError", "Could not open the file");
        } else if (method == "loadScript") {
            const gchar* file = nullptr;
            const gchar* name = nullptr;
            g_variant_get(parameters, "(&s&s)", &file, &name);
            m_calls.push_back("loadScript " + std::string(name));
            // isTaken is judged before the deferred unload is applied, so the load right after a
            // late unload gets -1. The deferred unload then frees the name and m_isUnloadLate is
            // cleared, so the next unload and load work, giving the unload, load, unload, load
            // case.
            const bool isTaken = m_loaded.count(name) != 0;
            m_loaded.erase(m_unloadLater);
            m_unloadLater.clear();
            m_isUnloadLate = false;
            if (!isTaken) {
                m_loaded.insert(name);
                m_scriptFile = file;
                std::ostringstream text;
                // The file is read at once; the tests expect the source to delete it after
                // loading.
                text << std::ifstream(file).rdbuf();
                m_scriptText = text.str();
            }
            // Returns -1 when the name is taken, otherwise 0, or 1 for numberTaken. In that case
            // /1 answers run() without running the script, and the expected calls show the source
            // following with start().
            const int id = isTaken ? -1 : m_plasma == Plasma::numberTaken ? 1 : 0;
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(i)", id));
        } else if (method == "run") {
            m_calls.push_back("run " + path);
            // Under numberTaken, run() reaches the object of a script that is not Orvane's, so
            // nothing runs here.
            if (m_plasma != Plasma::numberTaken)
                runScript();
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else if (method == "start") {
            m_calls.emplace_back("start");
            // start replies before it runs the script, so the Hello report follows the reply.
            g_dbus_method_invocation_return_value(invocation, nullptr);
            runScript();
        }
    }

    // What the script does first: say hello to the Orvane its first line names.
    void runScript()
    {
        // Takes the text between `service: "` and the next quote as the bus name the script
        // reports to; a script without that key runs nothing.
        const std::string key = "service: \"";
        const auto start = m_scriptText.find(key);
        if (start == std::string::npos)
            return;
        const auto end = m_scriptText.find('"', start + key.size());
        m_orvane = m_scriptText.substr(start + key.size(), end - start - key.size());
        // The tests take a non-empty orvane() as the sign that the script has run and said Hello.
        report("Hello", g_variant_new("(s)", "clientList"));
    }

    GDBusConnection* m_bus;
    Plasma m_plasma;
    bool m_isUnloadLate;
    unsigned m_scripting = 0;
    unsigned m_script = 0;
    // Names of the scripts this KWin considers loaded.
    std::set<std::string> m_loaded;
    // The name whose unload was deferred; it is applied at the next loadScript.
    std::string m_unloadLater;
    std::vector<std::string> m_calls;
    std::string m_scriptFile;
    std::string m_scriptText;
    // Empty until runScript finds the service name in the script text.
    std::string m_orvane;
};

class KWinScriptWindowsTest : public ::testing::Test {
protected:
    // Pushes a fresh main context as this thread's default before the bus starts, so the
    // connections made afterwards dispatch in it and spinUntil drives all of them.
    void SetUp() override
    {
        g_main_context_push_thread_default(m_context);
        m_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(m_bus);
        m_address = g_test_dbus_get_bus_address(m_bus);
    }
    // Stops the bus, then drains pending callbacks such as Outcome replies before popping and
    // freeing the context.
    void TearDown() override
    {
        g_test_dbus_down(m_bus);
        g_object_unref(m_bus);
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    // Runs this thread's main context (where both the source and the played KWin live) until
    // `condition` holds, for at most five seconds.
    bool spinUntil(const std::function<bool()>& condition)
    {
        // Checks the condition before each iteration and sleeps 1 ms only when nothing was
        // dispatched; the condition is checked once more at the deadline.
        for (auto deadline = std::chrono::steady_clock::now() + 5s;
             std::chrono::steady_clock::now() < deadline;) {
            if (condition())
                return true;
            if (!g_main_context_iteration(m_context, FALSE))
                std::this_thread::sleep_for(1ms);
        }
        return condition();
    }
    // Runs the context for a fixed 100 ms, so messages that should have no effect arrive before a
    // test checks that nothing changed.
    void spinBriefly()
    {
        for (auto until = std::chrono::steady_clock::now() + 100ms;
             std::chrono::steady_clock::now() < until;)
            if (!g_main_context_iteration(m_context, FALSE))
                std::this_thread::sleep_for(1ms);
    }

    // A source whose script has started and described one window, which is active.
    std::unique_ptr<KWinScriptWindows> answering(FakeKWin& kwin)
    {
        // Returns null at the first step that fails, so a test needs one ASSERT_NE. The script's
        // Hello sets orvane(), then window "{a}" is described and activated.
        auto windows = KWinScriptWindows::connectTo(m_address);
        if (!windows || !spinUntil([&] { return !kwin.orvane().empty(); }))
            return nullptr;
        kwin.window("{a}", "org.kde.dolphin", "dolphin", "dolphin");
        kwin.activated("{a}");
        if (!spinUntil([&] { return windows->activeWindow().has_value(); }))
            return nullptr;
        return windows;
    }

    GMainContext* m_context = g_main_context_new();
    GTestDBus* m_bus = nullptr;
    std::string m_address;
};

// A zero timeout reports only whether the descriptor is readable right now.
bool isReadable(int fd)
{
    pollfd wait{fd, POLLIN, 0};
    return ::poll(&wait, 1, 0) == 1;
}

TEST_F(KWinScriptWindowsTest, WithoutKWinOnTheBusThereIsNoSource)
{
    // Nobody owns org.kde.KWin on the fresh bus, so there is no source.
    EXPECT_EQ(KWinScriptWindows::connectTo(m_address), nullptr);
}

TEST_F(KWinScriptWindowsTest, LoadsAndRunsTheScriptWhereverThisKWinKeepsIt)
{
    struct Case {
        const char* name;
        Plasma plasma;
        bool hasLeftover;
        bool isUnloadLate;
        std::vector<std::string> calls;
    };
    const std::string unload = "unloadScript orvane-windows";
    const std::string load = "loadScript orvane-windows";
    // The exact calls the source makes to the fake. In every case it unloads first, then loads,
    // then runs on that Plasma's path. A late unload makes it repeat the unload and the load, and
    // a number belonging to another script makes it call start after run.
    const std::vector<Case> cases{
        {"Plasma 6", Plasma::six, false, false, {unload, load, "run /Scripting/Script0"}},
        {"Plasma 5", Plasma::five, false, false, {unload, load, "run /0"}},
        {"a crashed Orvane's script is unloaded first",
         Plasma::six,
         true,
         false,
         {unload, load, "run /Scripting/Script0"}},
        {"KWin unloads it only later",
         Plasma::five,
         true,
         true,
         {unload, load, unload, load, "run /0"}},
        {"the number is another script's",
         Plasma::numberTaken,
         false,
         false,
         {unload, load, "run /1", "start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string scriptFile;
        {
            // Scoped so that the fake leaves the bus at the end of the block, after which the
            // script file must still be gone.
            FakeKWin kwin(m_address, c.plasma, c.hasLeftover, c.isUnloadLate);
            auto windows = KWinScriptWindows::connectTo(m_address);
            ASSERT_NE(windows, nullptr);
            // Nothing is missing while the script starts, but no window is known yet either.
            EXPECT_TRUE(windows->isAnswering());
            EXPECT_TRUE(windows->clientWindows().empty());
            ASSERT_TRUE(spinUntil([&] { return !kwin.orvane().empty(); }));
            EXPECT_EQ(kwin.calls(), c.calls);
            // The script reports to Orvane's own connection, and only its file tells it where.
            EXPECT_EQ(kwin.scriptText().find("const orvane = { service: \"" + kwin.orvane() +
                                             "\", path: \"/org/orvane/KWinWindows\""),
                      0u);
            EXPECT_NE(kwin.scriptText().find("callDBus(orvane.service"), std::string::npos);
            scriptFile = kwin.scriptFile();
            // The source deletes its temporary script file once KWin has read it.
            EXPECT_TRUE(spinUntil([&] { return !std::filesystem::exists(scriptFile); }))
                << "removed once KWin has read it";

            kwin.window("{a}", "org.kde.dolphin", "dolphin", "dolphin");
            kwin.activated("{a}");
            ASSERT_TRUE(spinUntil([&] { return windows->activeWindow().has_value(); }));
            // takeEvents returns true because the window list and the active window changed.
            ASSERT_TRUE(windows->takeEvents());
            ASSERT_EQ(windows->clientWindows().size(), 1u);
            EXPECT_EQ(windows->activeWindow(), windows->clientWindows()[0]);

            // Destroying the source must unload the script, so the last call KWin saw is an
            // unload.
            windows.reset();
            EXPECT_TRUE(spinUntil([&] { return !kwin.isLoaded(); })) << "unloaded when it goes";
            EXPECT_EQ(kwin.calls().back(), unload);
        }
        EXPECT_FALSE(std::filesystem::exists(scriptFile));
    }
}

TEST_F(KWinScriptWindowsTest, AScriptKWinDoesNotLoadIsSaid)
{
    FakeKWin kwin(m_address, Plasma::refusing, false, false);
    auto windows = KWinScriptWindows::connectTo(m_address);
    ASSERT_NE(windows, nullptr);
    // A refused load makes the source stop answering while staying connected, and the D-Bus error
    // appears in its explanation.
    ASSERT_TRUE(spinUntil([&] { return !windows->isAnswering(); }));
    EXPECT_TRUE(windows->isConnected());
    EXPECT_TRUE(windows->takeEvents());
    EXPECT_EQ(windows->whyNotAnswering(),
              "KWin did not load Orvane's script (GDBus.Error:org.kde.kwin.Scripting.FileError: "
              "Could not open the file)");
    // spinBriefly lets any unload sent from the destructor arrive before calls() is checked.
    windows.reset();
    spinBriefly();
    EXPECT_EQ(kwin.calls(),
              (std::vector<std::string>{"unloadScript orvane-windows", "loadScript refused"}))
        << "a script that was never loaded is not unloaded at the end either";
}

TEST_F(KWinScriptWindowsTest, FollowsTheWindowsTheScriptReports)
{
    FakeKWin kwin(m_address, Plasma::six, false, false);
    auto windows = answering(kwin);
    ASSERT_NE(windows, nullptr);
    const WindowId dolphin = windows->clientWindows().at(0);
    EXPECT_EQ(windows->identity(dolphin).appId, "org.kde.dolphin");
    EXPECT_EQ(windows->identity(dolphin).wmClass, "dolphin");

    // A new window, described (again: a changed name replaces the first) and then activated.
    kwin.window("{b}", "");
    // A second WindowChanged for "{b}" replaces its first description; the 1000-character name
    // comes back cut to 256 characters.
    kwin.window("{b}", std::string(1000, 'k'), "konsole", "konsole");
    kwin.activated("{b}");
    ASSERT_TRUE(spinUntil([&] { return windows->clientWindows().size() == 2; }));
    const WindowId konsole = windows->clientWindows().at(1);
    ASSERT_TRUE(spinUntil([&] { return windows->activeWindow() == konsole; }));
    EXPECT_GT(konsole, dolphin) << "oldest first";
    EXPECT_EQ(windows->identity(konsole).appId, std::string(256, 'k')) << "cut, not trusted";
    // Changes since the last takeEvents leave the event descriptor readable; taking them clears
    // it, so a second call returns false.
    EXPECT_TRUE(isReadable(windows->eventFd()));
    EXPECT_TRUE(windows->takeEvents());
    EXPECT_FALSE(windows->takeEvents()) << "nothing new since";

    // Damaged reports change nothing: an id no KWin window has, an unknown window activated.
    kwin.window(std::string(65, 'x'), "evil");
    // An empty id and a 65-character id are both ignored, as is removing an id never reported, so
    // two windows remain.
    kwin.window("", "evil");
    kwin.report("WindowRemoved", g_variant_new("(s)", "{never}"));
    spinBriefly();
    EXPECT_EQ(windows->clientWindows().size(), 2u);
    // Activating an unknown id clears the active window rather than being ignored.
    kwin.activated("{unknown}");
    ASSERT_TRUE(spinUntil([&] { return !windows->activeWindow(); }));

    // The active window closes.
    kwin.activated("{b}");
    ASSERT_TRUE(spinUntil([&] { return windows->activeWindow() == konsole; }));
    kwin.report("WindowRemoved", g_variant_new("(s)", "{b}"));
    ASSERT_TRUE(spinUntil([&] { return !windows->activeWindow(); }));
    EXPECT_EQ(windows->clientWindows(), std::vector<WindowId>{dolphin});
    // A removed window's identity reads back with an empty appId.
    EXPECT_EQ(windows->identity(konsole).appId, "");

    // A script that starts again (KWin reloaded it) describes everything anew.
    kwin.report("Hello", g_variant_new("(s)", "windowList"));
    // A second Hello clears every window and the active one before new reports arrive.
    ASSERT_TRUE(spinUntil([&] { return windows->clientWindows().empty(); }));
    EXPECT_EQ(windows->activeWindow(), std::nullopt);
    kwin.window("{c}", "org.kde.kate");
    kwin.activated("{c}");
    ASSERT_TRUE(spinUntil([&] { return windows->activeWindow().has_value(); }));
    EXPECT_EQ(windows->identity(*windows->activeWindow()).appId, "org.kde.kate");
}

TEST_F(KWinScriptWindowsTest, KeepsAtMostSoManyWindows)
{
    FakeKWin kwin(m_address, Plasma::six, false, false);
    auto windows = answering(kwin);
    ASSERT_NE(windows, nullptr);
    // In batches: the bus refuses a connection more than so many calls awaiting an answer.
    for (int batch = 0; batch < 42; ++batch) {
        std::vector<std::shared_ptr<Outcome>> outcomes;
        outcomes.reserve(100);
        for (int i = 0; i < 100; ++i)
            outcomes.push_back(kwin.report(
                "WindowChanged",
                g_variant_new("(ssss)", ("{w" + std::to_string(batch * 100 + i) + "}").c_str(),
                              "flood", "", "")));
        // Each batch waits for all of its replies before the next starts, which keeps outstanding
        // calls under the bus's limit; the last reply must carry no error.
        ASSERT_TRUE(spinUntil([&] {
            return std::all_of(outcomes.begin(), outcomes.end(),
                               [](const auto& outcome) { return outcome->isDone; });
        }));
        ASSERT_EQ(outcomes.back()->error, "");
    }
    // 42 batches of 100 report 4200 windows besides "{a}", and the source keeps 4096. "{w4199}",
    // the last one reported, is not among them, so activating it leaves no active window.
    kwin.activated("{w4199}");
    ASSERT_TRUE(spinUntil([&] { return !windows->activeWindow(); }));
    EXPECT_EQ(windows->clientWindows().size(), 4096u);
}

TEST_F(KWinScriptWindowsTest, OnlyKWinMayReport)
{
    FakeKWin kwin(m_address, Plasma::six, false, false);
    auto windows = answering(kwin);
    ASSERT_NE(windows, nullptr);
    // A second connection with a unique name of its own that does not own org.kde.KWin.
    GDBusConnection* intruder = connectTo(m_address);
    ASSERT_NE(intruder, nullptr);
    // Every method the source offers, called by the intruder, must be refused with AccessDenied.
    const std::vector<std::pair<const char*, GVariant*>> calls{
        {"WindowChanged", g_variant_new("(ssss)", "{evil}", "evil", "", "")},
        {"Activated", g_variant_new("(s)", "{evil}")},
        {"WindowRemoved", g_variant_new("(s)", "{a}")},
        {"Hello", g_variant_new("(s)", "windowList")},
        {"NextCommands", nullptr},
    };
    for (const auto& [method, parameters] : calls) {
        SCOPED_TRACE(method);
        const auto outcome = callOrvane(intruder, kwin.orvane(), method, parameters);
        ASSERT_TRUE(spinUntil([&] { return outcome->isDone; }));
        EXPECT_EQ(outcome->error, "org.freedesktop.DBus.Error.AccessDenied");
    }
    // KWin itself, with arguments of the wrong types.
    const auto wrong = kwin.report("Activated", g_variant_new("(i)", 7));
    ASSERT_TRUE(spinUntil([&] { return wrong->isDone; }));
    EXPECT_EQ(wrong->error, "org.freedesktop.DBus.Error.InvalidArgs");

    // After all the refused calls, the state is still the single window set up by answering().
    EXPECT_EQ(windows->clientWindows().size(), 1u);
    EXPECT_EQ(windows->identity(*windows->activeWindow()).appId, "org.kde.dolphin");
    // Nothing else owns the intruder's connection, so the test closes and releases it here.
    g_dbus_connection_close_sync(intruder, nullptr, nullptr);
    g_object_unref(intruder);
}

TEST_F(KWinScriptWindowsTest, RequestsReachTheScriptInOrderThroughItsNewestPoll)
{
    FakeKWin kwin(m_address, Plasma::six, false, false);
    auto windows = answering(kwin);
    ASSERT_NE(windows, nullptr);
    kwin.window("{b}", "org.kde.konsole");
    ASSERT_TRUE(spinUntil([&] { return windows->clientWindows().size() == 2; }));
    const WindowId dolphin = windows->clientWindows()[0];
    const WindowId konsole = windows->clientWindows()[1];

    // Asked for while no poll waits: kept until the next one.
    windows->iconify(dolphin);
    windows->activate(konsole);
    windows->iconify(WindowId{999}); // no such window: nothing to send
    const auto first = kwin.poll();
    ASSERT_TRUE(spinUntil([&] { return first->isDone; }));
    // Commands arrive as flat pairs of a verb and a KWin id, in the order asked, with iconify sent
    // as "minimize"; the request for 999 adds nothing.
    EXPECT_EQ(first->strings, (std::vector<std::string>{"minimize", "{a}", "activate", "{b}"}));

    // A poll waits until there is something to do.
    const auto waiting = kwin.poll();
    // Gives the source 100 ms; with nothing queued it keeps the poll open instead of answering.
    spinBriefly();
    EXPECT_FALSE(waiting->isDone);
    // A newer poll (the script's watchdog gave up on the older one) makes the older one answer
    // empty, since the script ignores its answer; requests go to the newer one.
    const auto newer = kwin.poll();
    ASSERT_TRUE(spinUntil([&] { return waiting->isDone; }));
    EXPECT_TRUE(waiting->strings.empty());
    EXPECT_EQ(waiting->error, "");
    EXPECT_FALSE(newer->isDone);
    // The request goes to the newest poll, which answers with just this one command.
    windows->activate(dolphin);
    ASSERT_TRUE(spinUntil([&] { return newer->isDone; }));
    EXPECT_EQ(newer->strings, (std::vector<std::string>{"activate", "{a}"}));
}

TEST_F(KWinScriptWindowsTest, KWinLeavingTheBusEndsTheSource)
{
    FakeKWin kwin(m_address, Plasma::six, false, false);
    auto windows = answering(kwin);
    ASSERT_NE(windows, nullptr);
    // Clears the events from startup, so the readable check below reflects only KWin's departure.
    windows->takeEvents();
    // Closing KWin's connection drops its name, after which the source must report itself
    // disconnected.
    kwin.leave();
    ASSERT_TRUE(spinUntil([&] { return !windows->isConnected(); }));
    // Leaving counts as an event: the descriptor is readable and takeEvents returns true.
    EXPECT_TRUE(isReadable(windows->eventFd()));
    EXPECT_TRUE(windows->takeEvents());
    EXPECT_FALSE(windows->isAnswering());
    EXPECT_EQ(windows->activeWindow(), std::nullopt);
    EXPECT_EQ(windows->whyNotAnswering(), "KWin left the session bus");
}

} // namespace
} // namespace orvane::platform
