// SPDX-License-Identifier: GPL-3.0-or-later
// The wlroots window source against a compositor played by the test: libwayland-server on a
// thread of its own, speaking the foreign-toplevel protocol, sending what a careless or hostile
// compositor might and recording the requests it receives. sway itself is tested in
// tests/wayland/run-sway.sh.
#include "platform/linux/desktop/workspace/WlrToplevels.h"
#include "platform/linux/desktop/workspace/LinuxWorkspace.h"

#include "support/Fakes.h"
#include "support/Subprocess.h"
#include "support/WaitFor.h"

#include "wlr-foreign-toplevel-management-unstable-v1-server-protocol.h"

#include <gtest/gtest.h>

#include <wayland-server.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <poll.h>
#include <thread>

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets a variable for the test's duration (nullptr: unsets it).
class ScopedEnv {
public:
    // Saves the current value before changing anything, so the destructor can put it back; m_name
    // keeps only the pointer, so the caller's string must outlive this object (the tests pass
    // string literals).
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // Copied into a std::string because setenv or unsetenv may overwrite the storage that
        // getenv's pointer refers to.
        if (const char* old = std::getenv(name))
            m_old = old;
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was unset before the scope is unset again rather than left with the test's
    // value.
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Its methods other than run() are called inside run(), on the compositor's thread.
class FakeCompositor {
public:
    // Switches for the ways a compositor can behave; offersManager false gives a compositor
    // without the toplevel manager global.
    struct Options {
        bool offersManager = true;
        bool honoursMinimize = true; // false: like sway, a minimised window keeps the focus
    };

    // Enough for the largest test: 3 windows, then 11 batches of 100, then one more, which makes
    // 1104.
    static constexpr std::size_t maxWindows = 1200;

    FakeCompositor(const fs::path& socket, Options options) : m_options(options)
    {
        // Each handle's user data is the address of its Window here, so a reallocation would leave
        // those addresses stale; addWindow aborts rather than grow past this.
        m_windows.reserve(maxWindows); // handles point into it
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copying at most size - 1 bytes into the zeroed address always leaves a terminating zero,
        // even for a path too long to fit.
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        // The fd is handed to the display only after bind and listen succeed; on any failure it is
        // closed and the test is marked failed but continues, and connect() then finds nobody
        // listening.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 4) != 0 || wl_display_add_socket_fd(m_display, fd) != 0) {
            ::close(fd);
            ADD_FAILURE() << "cannot listen on " << socket;
        }
        // Seat version 1 exists only so a client has a seat to pass with activate.
        wl_global_create(m_display, &wl_seat_interface, 1, this, bindSeat);
        if (options.offersManager)
            wl_global_create(m_display, &zwlr_foreign_toplevel_manager_v1_interface, 3, this,
                             bindManager);
        // The 5 ms dispatch timeout bounds how long a stop request or a queued task waits; tasks
        // run between dispatches, and the flush pushes out whatever events they queued.
        m_thread = std::thread([this] {
            while (!m_isStopping) {
                wl_event_loop_dispatch(wl_display_get_event_loop(m_display), 5);
                runTasks();
                wl_display_flush_clients(m_display);
            }
        });
    }
    // The loop is stopped and joined first, so no other thread touches the display while clients
    // and then the display are destroyed.
    ~FakeCompositor()
    {
        m_isStopping = true;
        m_thread.join();
        wl_display_destroy_clients(m_display);
        wl_display_destroy(m_display);
    }
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    // Blocks the caller until the compositor thread has run the task, then returns its value or
    // rethrows its exception; capturing packaged by reference holds because result.get() returns
    // only after the task has run.
    template <typename Task> auto run(Task task)
    {
        std::packaged_task<decltype(task())()> packaged(std::move(task));
        auto result = packaged.get_future();
        {
            const std::lock_guard lock(m_mutex);
            m_tasks.emplace_back([&packaged] { packaged(); });
        }
        return result.get();
    }

    // A new window; the client hears of it at once when it is bound, else when it binds.
    int addWindow(const std::string& name, const std::string& appId)
    {
        // Growing past the reserved capacity would move every Window that a handle points at.
        if (m_windows.size() == maxWindows)
            std::abort();
        m_windows.push_back({this, name, appId});
        const int index = static_cast<int>(m_windows.size()) - 1;
        // With no client bound the window is only stored; bindManager announces it later.
        if (m_manager != nullptr)
            announce(index);
        return index;
    }
    // Focus moves to the window, as a click would.
    void focus(int index)
    {
        // Events go only to windows whose state changes: after focus(2), calling focus(2) again
        // sends nothing, while focusing a minimised window clears its minimised flag and sends its
        // new state.
        for (std::size_t i = 0; i < m_windows.size(); ++i) {
            Window& window = m_windows[i];
            const bool isFocused = static_cast<int>(i) == index;
            if (window.isActivated == isFocused && !(isFocused && window.isMinimized))
                continue;
            window.isActivated = isFocused;
            // Only the focused window loses its minimised flag; other windows keep theirs.
            window.isMinimized &= !isFocused;
            sendState(window);
            sendDone(static_cast<int>(i));
        }
    }
    void minimize(int index)
    {
        // Focus moves to no other window, so afterwards no window is activated unless this one was
        // not the active window.
        m_windows.at(static_cast<std::size_t>(index)).isMinimized = true;
        m_windows.at(static_cast<std::size_t>(index)).isActivated = false;
        sendState(m_windows.at(static_cast<std::size_t>(index)));
        sendDone(index);
    }
    // Only the event is sent and the stored appId stays as it was; the caller sends done to make
    // the change take effect.
    void sendAppId(int index, const std::string& appId)
    {
        if (wl_resource* handle = m_windows.at(static_cast<std::size_t>(index)).handle)
            zwlr_foreign_toplevel_handle_v1_send_app_id(handle, appId.c_str());
    }
    void sendRawState(int index, const std::vector<unsigned char>& bytes)
    {
        // Size and alloc are the byte count, so arrays whose length is not a multiple of four can
        // be sent; the stored flags are untouched, so a later focus() or minimize() sends the real
        // state again.
        wl_array states{bytes.size(), bytes.size(), const_cast<unsigned char*>(bytes.data())};
        if (wl_resource* handle = m_windows.at(static_cast<std::size_t>(index)).handle)
            zwlr_foreign_toplevel_handle_v1_send_state(handle, &states);
    }
    void sendDone(int index)
    {
        if (wl_resource* handle = m_windows.at(static_cast<std::size_t>(index)).handle)
            zwlr_foreign_toplevel_handle_v1_send_done(handle);
    }
    void close(int index)
    {
        if (wl_resource* handle = m_windows.at(static_cast<std::size_t>(index)).handle)
            zwlr_foreign_toplevel_handle_v1_send_closed(handle);
    }
    // These three use m_manager as it is, so they are called only while a client is bound.
    void finish() { zwlr_foreign_toplevel_manager_v1_send_finished(m_manager); }
    void postError() { wl_resource_post_error(m_manager, 0, "the test breaks the protocol"); }
    void hangUp() { wl_client_destroy(wl_resource_get_client(m_manager)); }
    bool isBound() const { return m_manager != nullptr; }
    // The requests received about windows, in order: "set_minimized editor", "activate files".
    std::vector<std::string> takeRequests() { return std::exchange(m_requests, {}); }

private:
    // owner lets the static request callbacks, which get only the Window, reach the compositor;
    // handle is null until the window is announced and again once the client's resource is
    // destroyed.
    struct Window {
        FakeCompositor* owner;
        std::string name;
        std::string appId;
        bool isActivated = false;
        bool isMinimized = false;
        wl_resource* handle = nullptr;
    };

    // The seat has no implementation; the test needs only that it exists.
    static void bindSeat(wl_client* client, void* /*data*/, std::uint32_t version, std::uint32_t id)
    {
        wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    }
    static void bindManager(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        // The manager's only request, stop, is answered with finished.
        static const struct zwlr_foreign_toplevel_manager_v1_interface manager {
            [](wl_client*, wl_resource* resource) {
                zwlr_foreign_toplevel_manager_v1_send_finished(resource);
            }
        };
        auto* self = static_cast<FakeCompositor*>(data);
        self->m_manager = wl_resource_create(client, &zwlr_foreign_toplevel_manager_v1_interface,
                                             static_cast<int>(version), id);
        // When the client's manager resource goes, m_manager becomes null, so isBound() turns
        // false and new windows are no longer announced.
        wl_resource_set_implementation(self->m_manager, &manager, self, [](wl_resource* resource) {
            static_cast<FakeCompositor*>(wl_resource_get_user_data(resource))->m_manager = nullptr;
        });
        // Announcing in index order is what makes existing windows known oldest first.
        for (std::size_t i = 0; i < self->m_windows.size(); ++i)
            self->announce(static_cast<int>(i));
    }

    void announce(int index)
    {
        Window& window = m_windows.at(static_cast<std::size_t>(index));
        // Id 0 makes a server-created object, as the toplevel event's new_id requires; it shares
        // the manager's client and version.
        window.handle = wl_resource_create(wl_resource_get_client(m_manager),
                                           &zwlr_foreign_toplevel_handle_v1_interface,
                                           wl_resource_get_version(m_manager), 0);
        wl_resource_set_implementation(
            window.handle, &handleRequests, &window, [](wl_resource* resource) {
                static_cast<Window*>(wl_resource_get_user_data(resource))->handle = nullptr;
            });
        // Title, app id and state follow the toplevel event and close with done, so the client
        // sees the window complete at once.
        zwlr_foreign_toplevel_manager_v1_send_toplevel(m_manager, window.handle);
        zwlr_foreign_toplevel_handle_v1_send_title(window.handle, window.name.c_str());
        zwlr_foreign_toplevel_handle_v1_send_app_id(window.handle, window.appId.c_str());
        sendState(window);
        zwlr_foreign_toplevel_handle_v1_send_done(window.handle);
    }
    static void sendState(Window& window)
    {
        std::vector<std::uint32_t> states;
        if (window.isActivated)
            states.push_back(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED);
        if (window.isMinimized)
            states.push_back(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED);
        // Byte size is four per value: activated and minimised together make 8 bytes.
        wl_array array{states.size() * 4, states.size() * 4, states.data()};
        if (window.handle != nullptr)
            zwlr_foreign_toplevel_handle_v1_send_state(window.handle, &array);
    }
    // Index from pointer arithmetic, valid because every Window lives in m_windows.
    int indexOf(const Window& window) const { return static_cast<int>(&window - m_windows.data()); }
    // Stores entries as "request name", for example "activate files".
    static void record(wl_resource* resource, const char* request)
    {
        auto* window = static_cast<Window*>(wl_resource_get_user_data(resource));
        window->owner->m_requests.push_back(std::string(request) + " " + window->name);
    }

    static const struct zwlr_foreign_toplevel_handle_v1_interface handleRequests;

    // The queue is swapped out under the lock and run without it, so run() callers can queue more
    // while these execute.
    void runTasks()
    {
        std::deque<std::function<void()>> tasks;
        {
            const std::lock_guard lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks)
            task();
    }

    Options m_options;
    // Created in the member initialiser, before the constructor body binds the socket and creates
    // globals on it.
    wl_display* m_display = wl_display_create();
    wl_resource* m_manager = nullptr;
    std::vector<Window> m_windows;
    std::vector<std::string> m_requests;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
    // Atomic because the destructor sets it on another thread while the loop reads it.
    std::atomic<bool> m_isStopping = false;
    std::thread m_thread;
};

// Every request except destroy is recorded; set_minimized changes state only when honoursMinimize
// is set, and activate always focuses, with or without a seat.
const struct zwlr_foreign_toplevel_handle_v1_interface FakeCompositor::handleRequests {
    .set_maximized = [](wl_client*, wl_resource* r) { record(r, "set_maximized"); },
    .unset_maximized = [](wl_client*, wl_resource* r) { record(r, "unset_maximized"); },
    .set_minimized =
        [](wl_client*, wl_resource* r) {
            record(r, "set_minimized");
            auto* window = static_cast<Window*>(wl_resource_get_user_data(r));
            if (window->owner->m_options.honoursMinimize)
                window->owner->minimize(window->owner->indexOf(*window));
        },
    .unset_minimized = [](wl_client*, wl_resource* r) { record(r, "unset_minimized"); },
    .activate =
        [](wl_client*, wl_resource* r, wl_resource* seat) {
            // A null seat is recorded differently so tests can tell it apart.
            record(r, seat != nullptr ? "activate" : "activate without a seat");
            auto* window = static_cast<Window*>(wl_resource_get_user_data(r));
            window->owner->focus(window->owner->indexOf(*window));
        },
    .close = [](wl_client*, wl_resource* r) { record(r, "close"); },
    .set_rectangle = [](wl_client*, wl_resource* r, wl_resource*, std::int32_t, std::int32_t,
                        std::int32_t, std::int32_t) { record(r, "set_rectangle"); },
    .destroy = [](wl_client*, wl_resource* r) { wl_resource_destroy(r); },
    .set_fullscreen = [](wl_client*, wl_resource* r, wl_resource*) { record(r, "set_fullscreen"); },
    .unset_fullscreen = [](wl_client*, wl_resource* r) { record(r, "unset_fullscreen"); },
};

// Reads the source until `condition` holds (true), or for five seconds (false).
template <typename Condition> bool pump(WlrToplevels& source, Condition condition)
{
    // Each round checks the condition, then waits up to 10 ms for the event fd and reads events
    // whether or not it became readable; one last check follows the deadline.
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         std::chrono::steady_clock::now() < deadline;) {
        if (condition())
            return true;
        pollfd wait{source.eventFd(), POLLIN, 0};
        ::poll(&wait, 1, 10);
        source.takeEvents();
    }
    return condition();
}

// App ids in the order clientWindows() returns the windows.
std::vector<std::string> appIds(WlrToplevels& source)
{
    std::vector<std::string> ids;
    for (const WindowId window : source.clientWindows())
        ids.push_back(source.identity(window).appId);
    return ids;
}

// nullopt when the source reports no active window.
std::optional<std::string> activeAppId(WlrToplevels& source)
{
    const auto window = source.activeWindow();
    return window ? std::optional(source.identity(*window).appId) : std::nullopt;
}

TEST(WlrToplevels, ConnectsOnlyToACompositorThatOffersTheProtocol)
{
    const test::TempDir dir;
    {
        const ScopedEnv unset("WAYLAND_DISPLAY", nullptr);
        EXPECT_EQ(WlrToplevels::connect(), nullptr) << "no Wayland display";
    }
    const ScopedEnv display("WAYLAND_DISPLAY", (dir.path() / "wayland-test").c_str());
    EXPECT_EQ(WlrToplevels::connect(), nullptr) << "nobody listening";
    FakeCompositor compositor(dir.path() / "wayland-test", {.offersManager = false});
    EXPECT_EQ(WlrToplevels::connect(), nullptr) << "a compositor without the protocol";
}

TEST(WlrToplevels, KeepsWhatTheCompositorSaysWithinBounds)
{
    const test::TempDir dir;
    const ScopedEnv display("WAYLAND_DISPLAY", (dir.path() / "wayland-test").c_str());
    FakeCompositor compositor(dir.path() / "wayland-test", {});
    // Added before connect, so the client learns of them when it binds, not through addWindow.
    compositor.run([&] {
        compositor.addWindow("files", "files");
        compositor.addWindow("editor", "org.example.Editor");
        compositor.focus(0);
    });
    const auto source = WlrToplevels::connect();
    ASSERT_NE(source, nullptr);
    // The windows there already are known once connected, oldest first.
    EXPECT_EQ(appIds(*source), (std::vector<std::string>{"files", "org.example.Editor"}));
    EXPECT_EQ(activeAppId(*source), "files");

    // A state takes effect at done, not before.
    compositor.run([&] {
        // Sent without done; the marker window that follows shows when the client has read past
        // it.
        compositor.sendRawState(1, {2, 0, 0, 0});
        compositor.addWindow("marker", "marker");
    });
    // Once the marker is known the raw state has arrived as well, and the active window must still
    // be the old one.
    ASSERT_TRUE(pump(*source, [&] { return appIds(*source).size() == 3; }));
    EXPECT_EQ(activeAppId(*source), "files");
    compositor.run([&] { compositor.sendDone(1); });
    EXPECT_TRUE(pump(*source, [&] { return activeAppId(*source) == "org.example.Editor"; }));

    // State arrays are read in whole 32-bit values; unknown values and stray bytes are ignored.
    struct StateCase {
        const char* what;
        std::vector<unsigned char> bytes;
        bool isActivated;
    };
    // The seven-byte cases hold one whole 32-bit value and three stray bytes; the twelve-byte case
    // holds three whole values.
    const std::vector<StateCase> states{
        {"activated among unknown values", {99, 0, 0, 0, 2, 0, 0, 0, 7, 1, 0, 0}, true},
        {"activated, then stray bytes", {2, 0, 0, 0, 2, 0, 0}, true},
        {"activated only in stray bytes", {99, 0, 0, 0, 2, 0, 0}, false},
        {"nothing", {}, false},
    };
    for (const auto& state : states) {
        compositor.run([&] {
            // The marker takes focus first, so if the raw state does not activate the files, the
            // marker, renamed to state.what, is the active window.
            compositor.focus(2);
            compositor.sendRawState(0, state.bytes);
            compositor.sendDone(0);
            compositor.sendAppId(2, state.what); // the marker says when all of it has arrived
            compositor.sendDone(2);
        });
        ASSERT_TRUE(pump(*source, [&] { return appIds(*source).back() == state.what; }))
            << state.what;
        EXPECT_EQ(activeAppId(*source), state.isActivated ? "files" : state.what) << state.what;
    }

    // An app id longer than any desktop file name is dropped, not cut.
    compositor.run([&] {
        // 255 characters are accepted in full, 256 are dropped, leaving the app id empty rather
        // than cut.
        compositor.focus(1);
        compositor.sendAppId(1, std::string(255, 'a'));
        compositor.sendDone(1);
    });
    EXPECT_TRUE(pump(*source, [&] { return activeAppId(*source) == std::string(255, 'a'); }));
    compositor.run([&] {
        compositor.sendAppId(1, std::string(256, 'a'));
        compositor.sendDone(1);
    });
    EXPECT_TRUE(pump(*source, [&] { return activeAppId(*source) == ""; }));

    // A closed window is forgotten; past a thousand windows the rest are let go, and the
    // connection stays healthy through both.
    compositor.run([&] { compositor.close(0); });
    EXPECT_TRUE(pump(*source, [&] { return appIds(*source).front() != "files"; }));
    // (In batches the client reads in between, as a compositor's socket holds only so much.)
    for (std::size_t known = 2; known < 1024;) {
        compositor.run([&] {
            for (int i = 0; i < 100; ++i)
                compositor.addWindow("many", "many");
        });
        known = std::min<std::size_t>(known + 100, 1024);
        ASSERT_TRUE(pump(*source, [&] { return source->clientWindows().size() == known; }));
    }
    // Closing the marker makes room, so the late window is expected to be taken while the count
    // stays at 1024.
    compositor.run([&] {
        compositor.close(2);
        compositor.addWindow("late", "late");
    });
    EXPECT_TRUE(pump(*source, [&] { return appIds(*source).back() == "late"; }));
    EXPECT_EQ(source->clientWindows().size(), 1024u);
    EXPECT_TRUE(source->isConnected());
}

TEST(WlrToplevels, NoticesWhenTheCompositorIsGone)
{
    // Each ending uses a fresh compositor and socket, so one ending cannot affect the next.
    struct Ending {
        const char* what;
        std::function<void(FakeCompositor&)> end;
    };
    const std::vector<Ending> endings{
        {"it stops telling", [](FakeCompositor& compositor) { compositor.finish(); }},
        {"it hangs up", [](FakeCompositor& compositor) { compositor.hangUp(); }},
        {"a protocol error", [](FakeCompositor& compositor) { compositor.postError(); }},
    };
    for (const auto& ending : endings) {
        const test::TempDir dir;
        const ScopedEnv display("WAYLAND_DISPLAY", (dir.path() / "wayland-test").c_str());
        FakeCompositor compositor(dir.path() / "wayland-test", {});
        const auto source = WlrToplevels::connect();
        ASSERT_NE(source, nullptr) << ending.what;
        ASSERT_TRUE(source->isConnected()) << ending.what;
        // Runs on the compositor thread, where the manager resource and client belong.
        compositor.run([&] { ending.end(compositor); });
        EXPECT_TRUE(pump(*source, [&] { return !source->isConnected(); })) << ending.what;
        // Once disconnected, reading events is expected to report false.
        EXPECT_FALSE(source->takeEvents()) << ending.what;
    }
}

TEST(WlrToplevels, HidingTakesTheApplicationOutOfTheFront)
{
    struct HideCase {
        const char* compositor;
        bool honoursMinimize;
        std::vector<std::string> hideRequests;
        std::optional<std::string> frontmostAfterHide;
        std::vector<std::string> openRequests;
    };
    // The request lists are what the compositor must receive, in order, for hiding and then
    // reopening the editor.
    const std::vector<HideCase> cases{
        {"one that minimises",
         true,
         {"set_minimized editor-1", "set_minimized editor-2"},
         std::nullopt,
         {"unset_minimized editor-2", "activate editor-2"}},
        // The application in front before returns to the front: not the newer terminal, not the
        // notes (minimised since), not the editor's other window.
        {"one that keeps the window in front, like sway",
         false,
         {"set_minimized editor-1", "set_minimized editor-2", "activate files"},
         "files.desktop",
         {"activate editor-2"}},
    };
    for (const auto& c : cases) {
        const test::TempDir dir;
        const ScopedEnv display("WAYLAND_DISPLAY", (dir.path() / "wayland-test").c_str());
        FakeCompositor compositor(dir.path() / "wayland-test",
                                  {.honoursMinimize = c.honoursMinimize});
        // Indices: 0 files, 1 terminal, 2 notes, 3 editor-1, 4 editor-2.
        compositor.run([&] {
            for (const char* name : {"files", "terminal", "notes"})
                compositor.addWindow(name, name);
            compositor.addWindow("editor-1", "org.example.Editor");
            compositor.addWindow("editor-2", "org.example.Editor");
        });
        const fs::path apps = dir.path() / "applications";
        const std::string entry = "[Desktop Entry]\nType=Application\nName=X\nExec=true\n";
        // Desktop files under these names let the workspace turn app ids into ids such as
        // files.desktop.
        for (const char* id : {"terminal", "files", "notes", "org.example.Editor"})
            test::writeText(apps / (std::string(id) + ".desktop"), entry);
        test::RecordingLog log;
        LinuxWorkspace workspace(log, WlrToplevels::connect(), {apps});
        // Focus goes round while Orvane watches: the files were in front after the terminal, and
        // the notes after them have been minimised since.
        compositor.run([&] {
            // Focus goes terminal, files, notes, editor-2, editor-1, leaving editor-1 in front;
            // notes is then minimised while not activated, so the focus stays on the editor.
            for (const int window : {1, 0, 2, 4, 3})
                compositor.focus(window);
            compositor.minimize(2);
        });
        ASSERT_TRUE(test::waitFor([&] {
            return workspace.frontmostApplicationId() == "org.example.Editor.desktop";
        })) << c.compositor;

        // Both editor windows share an app id, so hiding the application asks to minimise each of
        // them.
        EXPECT_TRUE(workspace.hideRunningApplication("org.example.Editor.desktop"));
        EXPECT_TRUE(test::waitFor([&] {
            return workspace.frontmostApplicationId() == c.frontmostAfterHide;
        })) << c.compositor;
        // Flushed before taking the requests so all of them have reached the compositor.
        workspace.flush();
        EXPECT_EQ(compositor.run([&] { return compositor.takeRequests(); }), c.hideRequests)
            << c.compositor;

        // Any reported error fails the test; success shows up as the editor in front again.
        workspace.openApplication((apps / "org.example.Editor.desktop").string(),
                                  [](const std::string& error) { ADD_FAILURE() << error; });
        EXPECT_TRUE(test::waitFor([&] {
            return workspace.frontmostApplicationId() == "org.example.Editor.desktop";
        })) << c.compositor;
        EXPECT_EQ(compositor.run([&] { return compositor.takeRequests(); }), c.openRequests)
            << c.compositor;
    }
}

} // namespace
} // namespace orvane::platform
