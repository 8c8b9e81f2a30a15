// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux workspace: desktop file ids, which application a window belongs to, the toggle with
// a scripted window source, and applications really started through GIO and by path.
#include "platform/linux/UniqueFd.h"
#include "platform/linux/desktop/workspace/DesktopAppIndex.h"
#include "platform/linux/desktop/workspace/DesktopThread.h"
#include "platform/linux/desktop/workspace/LinuxWorkspace.h"

#include "engine/LaunchTargetExecutor.h"
#include "engine/TaskQueue.h"
#include "support/Fakes.h"
#include "support/Subprocess.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/eventfd.h>
#include <thread>

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::waitFor;

// A window manager that the test scripts: which window is active, what each one says, and what
// the workspace asked it to do.
class ScriptedWindows final : public WindowSource {
public:
    // The descriptor of the eventfd that activateFromOutside writes to; whoever waits on it wakes
    // each time the test changes the active window.
    int eventFd() const override { return m_fd.get(); }
    // Reading an eventfd returns its whole counter and resets it to zero, so two
    // activateFromOutside calls before one read are taken together. Because the fd is
    // non-blocking, a read with nothing pending fails with EAGAIN and this returns false instead
    // of waiting.
    bool takeEvents() override
    {
        std::uint64_t count = 0;
        return ::read(m_fd.get(), &count, sizeof count) == sizeof count;
    }
    // Reports a live connection on every call, so the scripted source never drops out.
    bool isConnected() const override { return true; }
    std::optional<WindowId> activeWindow() override
    {
        // The test thread writes m_active while the workspace's desktop thread reads it, so every
        // accessor takes the same mutex.
        const std::lock_guard lock(m_mutex);
        return m_active;
    }
    // Ids come out in ascending order because m_windows is a std::map; with the fixture's windows
    // that is {1, 2, 3}.
    std::vector<WindowId> clientWindows() override
    {
        const std::lock_guard lock(m_mutex);
        std::vector<WindowId> ids;
        for (const auto& entry : m_windows)
            ids.push_back(entry.first);
        return ids;
    }
    WindowIdentity identity(WindowId window) override
    {
        std::unique_lock lock(m_mutex);
        // Waits under the mutex until setBlocked(false). The predicate form rechecks the flag
        // after spurious wakeups. An id that was never added yields an empty WindowIdentity.
        m_released.wait(lock, [&] { return !m_isBlocked; });
        const auto it = m_windows.find(window);
        return it == m_windows.end() ? WindowIdentity{} : it->second;
    }
    // Records the request without changing m_active, so the test decides what the window manager
    // does next.
    void iconify(WindowId window) override
    {
        const std::lock_guard lock(m_mutex);
        m_iconified.push_back(window);
    }
    void activate(WindowId window) override
    {
        const std::lock_guard lock(m_mutex);
        m_activated.push_back(window);
    }

    // Replaces the identity of an id that is already present. It does not signal the eventfd, so
    // the workspace learns of the window only at the next activateFromOutside.
    void addWindow(WindowId window, WindowIdentity identity)
    {
        const std::lock_guard lock(m_mutex);
        m_windows[window] = std::move(identity);
    }
    // Makes `window` active and tells the workspace, as the window manager's property change does.
    void activateFromOutside(std::optional<WindowId> window)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_active = window;
        }
        const std::uint64_t one = 1;
        // Adds 1 to the eventfd counter, which makes the fd readable and wakes the workspace. The
        // write's result is deliberately ignored.
        [[maybe_unused]] const auto written = ::write(m_fd.get(), &one, sizeof one);
    }
    // While blocked, every question about a window waits: a display that hangs.
    void setBlocked(bool isBlocked)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_isBlocked = isBlocked;
        }
        // Notified after the lock is released. notify_all wakes every thread parked in identity()
        // so that each one rechecks m_isBlocked.
        m_released.notify_all();
    }
    std::vector<WindowId> iconified()
    {
        const std::lock_guard lock(m_mutex);
        // Returns a copy taken under the lock, so the test can compare it while the desktop thread
        // may still be appending.
        return m_iconified;
    }
    std::vector<WindowId> activated()
    {
        const std::lock_guard lock(m_mutex);
        return m_activated;
    }

private:
    // The eventfd starts at zero and is non-blocking so that takeEvents can report an empty count.
    // EFD_CLOEXEC keeps the fd out of programs the workspace starts.
    UniqueFd m_fd{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    std::mutex m_mutex;
    std::condition_variable m_released;
    // Starts unblocked, so identity() answers at once until a test calls setBlocked(true).
    bool m_isBlocked = false;
    std::optional<WindowId> m_active;
    std::map<WindowId, WindowIdentity> m_windows;
    std::vector<WindowId> m_iconified;
    std::vector<WindowId> m_activated;
};

TEST(DesktopFileId, FollowsTheApplicationsFolders)
{
    // The user folder is listed before the system one; an id is taken relative to whichever folder
    // contains the file.
    const std::vector<fs::path> dirs{"/home/u/.local/share/applications",
                                     "/usr/share/applications"};
    struct Row {
        const char* name;
        const char* path;
        std::optional<std::string> id;
    };
    // In these rows, nested folders are joined with a dash ("kde4/kate.desktop" gives
    // "kde4-kate.desktop") and ".." is resolved before matching. A folder only counts when the
    // whole path component matches, so "applications-old" is outside and falls back to the file
    // name. A relative path, or a file without the .desktop ending, gives no id.
    const Row rows[] = {
        {"top level", "/usr/share/applications/org.gnome.Nautilus.desktop",
         "org.gnome.Nautilus.desktop"},
        {"subfolder joins with a dash", "/usr/share/applications/kde4/kate.desktop",
         "kde4-kate.desktop"},
        {"user folder", "/home/u/.local/share/applications/x.desktop", "x.desktop"},
        {"dots in the path are resolved", "/usr/share/applications/../applications/a.desktop",
         "a.desktop"},
        {"elsewhere: the file name", "/home/u/Desktop/tool.desktop", "tool.desktop"},
        {"a folder that only starts the same", "/usr/share/applications-old/b.desktop",
         "b.desktop"},
        {"an executable has none", "/usr/bin/xterm", std::nullopt},
        {"a relative path has none", "applications/a.desktop", std::nullopt},
    };
    for (const Row& row : rows) {
        // Labels any failure inside the loop with the row's name.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(desktopFileId(row.path, dirs), row.id);
    }
}

// GIO watches the applications folders of the process's XDG data directories, which GLib reads
// once, at its first use: the index is checked in a process of its own, started with the test's
// folders as its data directories.
TEST(DesktopAppIndex, FindsTheApplicationOfAWindow)
{
    const char* root = std::getenv("ORVANE_TEST_DATA_ROOT");
    // Without the variable this is the parent run. It starts the same test binary again with fresh
    // XDG directories, because GLib reads those only once per process.
    if (root == nullptr) {
        const test::TempDir home;
        const auto* self = ::testing::UnitTest::GetInstance()->current_test_info();
        // For example "--gtest_filter=DesktopAppIndex.FindsTheApplicationOfAWindow", so the child
        // runs only this test.
        const std::string filter =
            std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name();
        // XDG_DATA_HOME and XDG_DATA_DIRS point into the temporary folder, so the child's
        // application folders are home/user/applications and home/system/applications, matching
        // the paths built below.
        const auto child = test::run({"/proc/self/exe", filter},
                                     {{"ORVANE_TEST_DATA_ROOT", home.path().string()},
                                      {"XDG_DATA_HOME", (home.path() / "user").string()},
                                      {"XDG_DATA_DIRS", (home.path() / "system").string()}});
        EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
        // A filter that matches nothing also exits with 0. Requiring exactly one passed test shows
        // that the child really ran the body.
        EXPECT_NE(child.out.find("[  PASSED  ] 1 test."), std::string::npos) << child.out;
        return;
    }
    const fs::path home = root;
    const fs::path user = home / "user" / "applications";
    const fs::path system = home / "system" / "applications";
    fs::create_directories(user);
    // The vendor subfolder makes the id "vendor-term.desktop", exercising the dash join.
    fs::create_directories(system / "vendor");
    // Builds a minimal valid desktop entry; `extra` is appended as further key lines.
    const auto entry = [](const std::string& extra) {
        return "[Desktop Entry]\nType=Application\nName=X\nExec=true\n" + extra;
    };
    test::writeText(system / "org.example.Editor.desktop", entry(""));
    test::writeText(system / "browser.desktop", entry("StartupWMClass=Navigator\n"));
    // Both folders hold browser.desktop. The user file comes first in the index's folder list and
    // hides the system file, along with the system file's StartupWMClass=Navigator.
    test::writeText(user / "browser.desktop", entry("StartupWMClass=MyBrowser\n"));
    test::writeText(system / "vendor" / "term.desktop", entry(""));
    test::writeText(system / "gimp.desktop", entry(""));
    // A file that is not a valid key file. The other rows still resolve, so one broken file does
    // not spoil the index.
    test::writeText(system / "broken.desktop", "not a key file [[[");
    DesktopAppIndex index({user, system});
    // The index is used on a desktop thread, whose main loop brings GIO's change notices.
    DesktopThread thread;
    // The lookup runs on the desktop thread. flush() waits until the posted task has run, which is
    // why `id` can be captured by reference and read right after.
    const auto applicationOf = [&](const WindowIdentity& window) {
        std::optional<std::string> id;
        thread.post([&] { id = index.applicationOf(window); });
        thread.flush();
        return id;
    };

    struct Row {
        const char* name;
        WindowIdentity window;
        std::optional<std::string> id;
    };
    // Each row fills only some of the five WindowIdentity strings, showing which one the index
    // consults. Where nothing matches, as for "Navigator" or "XClock", the result is the window's
    // own name with ".desktop" appended. Where the window gives nothing at all, the result is
    // nullopt.
    const Row rows[] = {
        {"GTK application id",
         {"org.example.Editor", "", "editor", "Editor", ""},
         "org.example.Editor.desktop"},
        {"KDE desktop file as a path",
         {"", "/usr/share/applications/gimp.desktop", "", "", ""},
         "gimp.desktop"},
        {"KDE desktop file as a name", {"", "gimp", "", "", ""}, "gimp.desktop"},
        {"StartupWMClass of the user's file wins",
         {"", "", "x", "MyBrowser", ""},
         "browser.desktop"},
        {"the system file's StartupWMClass is shadowed",
         {"", "", "x", "Navigator", ""},
         "Navigator.desktop"},
        {"WM_CLASS lower-cased", {"", "", "gimp-2.10", "Gimp", ""}, "gimp.desktop"},
        {"WM_CLASS in a subfolder's id",
         {"", "", "vendor-term", "VendorTerm", ""},
         "vendor-term.desktop"},
        {"unknown: the window's own name", {"", "", "xclock", "XClock", ""}, "XClock.desktop"},
        {"Wayland app id", {"", "", "", "", "org.example.Editor"}, "org.example.Editor.desktop"},
        {"Wayland app id by StartupWMClass", {"", "", "", "", "MyBrowser"}, "browser.desktop"},
        {"Wayland app id lower-cased", {"", "", "", "", "Gimp"}, "gimp.desktop"},
        {"a window that says nothing", {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(applicationOf(row.window), row.id);
    }

    // An application installed while Orvane runs is found without a restart.
    test::writeText(user / "late.desktop", entry("StartupWMClass=LateWindow\n"));
    // GIO reports the new file asynchronously on the desktop thread's main loop, so the lookup is
    // polled until the notice has been handled.
    EXPECT_TRUE(test::waitFor([&] {
        return applicationOf({"", "", "", "LateWindow", ""}) == "late.desktop";
    }));
}

class Workspace : public ::testing::Test {
protected:
    Workspace()
    {
        // The fixture's only application folder starts empty; each test writes the desktop files
        // it needs.
        fs::create_directories(apps);
        // Windows 1 and 3 share an identity, so they belong to the same application; window 2
        // belongs to another one.
        windows->addWindow(1, {"", "", "files", "Files", ""});
        windows->addWindow(2, {"org.example.Editor", "", "", "", ""});
        windows->addWindow(3, {"", "", "files", "Files", ""});
    }

    fs::path writeDesktopFile(const std::string& name, const std::string& exec)
    {
        fs::path file = apps / name;
        test::writeText(file, "[Desktop Entry]\nType=Application\nName=Test\nExec=" + exec + "\n");
        return file;
    }
    // Runs the executor bound to `path` as a key press does, and waits for the desktop thread.
    void press(const fs::path& path)
    {
        // Builds the same executor a key bound to this path would use. press() only queues work
        // and drain() runs it as the input thread would. flush() comes after drain, so the desktop
        // thread has already received the work it then waits for.
        const auto executor = engine::makeExecutor(model::AppTarget{path.string()}, context);
        executor->press();
        queue.drain();
        workspace.flush();
    }

    test::TempDir dir;
    fs::path apps = dir.path() / "applications";
    // The fixture keeps a raw pointer after ownership moves to the workspace. The pointer stays
    // valid while `workspace` lives. It is declared before `workspace`, so it is set before the
    // workspace takes it.
    ScriptedWindows* windows = new ScriptedWindows; // owned by the workspace
    test::RecordingLog log;
    LinuxWorkspace workspace{log, std::unique_ptr<WindowSource>(windows), {apps}};
    engine::TaskQueue queue;
    test::RecordingPoster poster;
    // Refers to queue, poster, workspace and log, all declared above, so they are built before the
    // context and outlive its use.
    engine::ExecutorContext context{queue, poster, workspace, &log};
};

TEST_F(Workspace, FollowsTheActiveWindow)
{
    // Its id, "files.desktop", is what windows 1 and 3 resolve to.
    writeDesktopFile("files.desktop", "true");
    struct Row {
        const char* name;
        std::optional<WindowId> active;
        std::optional<std::string> frontmost;
    };
    const Row rows[] = {
        {"a window of a known application", 1, "files.desktop"},
        {"another application", 2, "org.example.Editor.desktop"},
        {"no active window", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        windows->activateFromOutside(row.active);
        // The active-window change is handled on the desktop thread, so the result is polled
        // rather than read at once.
        EXPECT_TRUE(waitFor([&] { return workspace.frontmostApplicationId() == row.frontmost; }));
    }
}

TEST_F(Workspace, KeyTogglesBetweenRaiseAndHide)
{
    const fs::path files = writeDesktopFile("files.desktop", "true");
    windows->activateFromOutside(2);
    // The test waits until the workspace has seen window 2 in front. Otherwise the press could be
    // judged against an older front window.
    ASSERT_TRUE(waitFor([&] { return workspace.frontmostApplicationId().has_value(); }));

    press(files); // running but behind: its newest window comes to the front, nothing starts
    // Windows 1 and 3 both belong to files.desktop; only 3 is raised, and nothing is started.
    EXPECT_EQ(windows->activated(), std::vector<WindowId>{3});
    EXPECT_TRUE(windows->iconified().empty());

    windows->activateFromOutside(3);
    ASSERT_TRUE(waitFor([&] { return workspace.frontmostApplicationId() == "files.desktop"; }));
    press(files); // in front: every window of it is hidden, no other
    // Only the two windows of files.desktop are iconified; the editor's window 2 is left alone.
    EXPECT_EQ(windows->iconified(), (std::vector<WindowId>{1, 3}));
    // Passes if nothing was logged, or if the last line logged is not an error.
    EXPECT_TRUE(log.lines.empty() || log.lines.back().level != engine::Log::Level::error);
}

TEST_F(Workspace, KeyStartsAnApplicationThatDoesNotRun)
{
    // The Exec line touches this file, so its appearance proves the program really ran.
    const fs::path marker = dir.path() / "started";
    const fs::path app = writeDesktopFile("fresh.desktop", "touch " + marker.string());
    windows->activateFromOutside(2);
    press(app);
    EXPECT_TRUE(waitFor([&] { return fs::exists(marker); }));
    // No window of the application existed at launch, so nothing could be activated.
    EXPECT_TRUE(windows->activated().empty());

    // Its window opens behind the others (no activation token on Wayland): it is brought
    // forward, once; the windows of other applications coming and going change nothing.
    windows->addWindow(7, {"", "", "", "", "unrelated"});
    windows->activateFromOutside(2);
    // flush() makes sure the desktop thread has processed the event before activated() is checked
    // for emptiness.
    workspace.flush();
    EXPECT_TRUE(windows->activated().empty());
    // The app id "fresh" matches fresh.desktop. The window is only noticed at the next event,
    // which the following line sends.
    windows->addWindow(8, {"", "", "", "", "fresh"});
    windows->activateFromOutside(2);
    EXPECT_TRUE(waitFor([&] { return windows->activated() == std::vector<WindowId>{8}; }));
    windows->activateFromOutside(1);
    windows->activateFromOutside(2);
    workspace.flush();
    // Later focus changes do not raise window 8 again, so it stays the only activation.
    EXPECT_EQ(windows->activated(), std::vector<WindowId>{8});
}

TEST_F(Workspace, TypingNeverWaitsForAHungDisplay)
{
    const fs::path app = writeDesktopFile("files.desktop", "true");
    // Blocking before the event makes the desktop thread's first identity() call hang.
    windows->setBlocked(true); // the desktop thread stalls on its first question
    windows->activateFromOutside(1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        // Each press goes through the queue just as a key press does; none of them may wait on the
        // stalled desktop thread.
        const auto executor = engine::makeExecutor(model::AppTarget{app.string()}, context);
        executor->press();
        queue.drain(); // what the input thread runs
    }
    // Three presses finishing well under 500 ms show that the input path never waits on the
    // stalled desktop thread.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    // Unblocking lets the desktop thread answer, and the queued state then catches up to the
    // active window.
    windows->setBlocked(false);
    EXPECT_TRUE(waitFor([&] { return workspace.frontmostApplicationId() == "files.desktop"; }));
}

// The three ways of starting something: GIO for a .desktop file, and a plain executable.
TEST(WorkspaceLaunch, StartsApplicationsDetachedFromOrvane)
{
    const test::TempDir dir;
    const fs::path apps = dir.path() / "applications";
    fs::create_directories(apps);
    // What the started program sees: its blocked signals and its session.
    const auto report = [](const fs::path& out) {
        // Writes to a .tmp file and then renames it, so the waitFor below never sees a
        // half-written report.
        return "sh -c \"grep SigBlk /proc/self/status > " + out.string() +
               ".tmp; cat /proc/self/stat >> " + out.string() + ".tmp; mv " + out.string() +
               ".tmp " + out.string() + "\"";
    };
    const fs::path fromDesktop = dir.path() / "from-desktop";
    test::writeText(apps / "report.desktop", "[Desktop Entry]\nType=Application\nName=Report\n"
                                             "Exec=" +
                                                 report(fromDesktop) + "\n");
    const fs::path script = dir.path() / "report.sh";
    const fs::path fromScript = dir.path() / "from-script";
    test::writeText(script, "#!/bin/sh\nexec " + report(fromScript) + "\n");
    // owner_all includes the execute bit, so the script can be run by path.
    fs::permissions(script, fs::perms::owner_all);

    // Orvane runs with its stop signals blocked (orvanectl run takes them through a signalfd).
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigset_t previous;
    // Blocks SIGTERM for this thread and saves the previous mask for restoring later. Children
    // inherit the blocked mask unless the launcher clears it, which is what the SigBlk check looks
    // at.
    pthread_sigmask(SIG_BLOCK, &stop, &previous);
    {
        test::RecordingLog log;
        // No window source: launching needs none.
        LinuxWorkspace workspace(log, nullptr, {apps});
        // Any error reported by a launch fails the test.
        const auto noError = [](const std::string& error) { ADD_FAILURE() << error; };
        workspace.openApplication((apps / "report.desktop").string(), noError);
        workspace.openApplication(script.string(), noError);
        // Waits for both launches before the workspace is destroyed at the end of the block, while
        // SIGTERM is still blocked.
        workspace.flush();
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    for (const fs::path& out : {fromDesktop, fromScript}) {
        SCOPED_TRACE(out.filename().string());
        ASSERT_TRUE(waitFor([&] { return fs::exists(out); }));
        const std::string seen = test::readText(out);
        // An all-zero SigBlk mask means the started program has no signals blocked.
        EXPECT_NE(seen.find("SigBlk:\t0000000000000000"), std::string::npos) << seen;
        // /proc/PID/stat: pid (comm) state ppid pgrp session ...
        std::istringstream fields(seen.substr(seen.rfind(')') + 2));
        std::string state;
        long parent = 0;
        long group = 0;
        long session = 0;
        fields >> state >> parent >> group >> session;
        // A session other than the test's own shows the program was started in a session of its
        // own.
        EXPECT_NE(session, static_cast<long>(::getsid(0))) << seen;
    }
}

TEST(WorkspaceLaunch, FailuresGiveTheErrorLine)
{
    const test::TempDir dir;
    const fs::path noExec = dir.path() / "no-exec.desktop";
    test::writeText(noExec, "[Desktop Entry]\nType=Application\nName=Broken\n");
    const fs::path missingProgram = dir.path() / "missing-program.desktop";
    test::writeText(missingProgram, "[Desktop Entry]\nType=Application\nName=Gone\n"
                                    "Exec=/nonexistent/orvane-test-program\n");
    const fs::path plain = dir.path() / "notes.txt";
    test::writeText(plain, "not a program");
    struct Row {
        const char* name;
        std::string path;
        std::string error;
    };
    const Row rows[] = {
        {"nothing there", (dir.path() / "gone.desktop").string(), "no such file"},
        {"a desktop file without Exec", noExec.string(), "Exec"},
        {"its program is missing", missingProgram.string(), "program is not installed"},
        {"a file that is not a program", plain.string(), "neither a .desktop file nor"},
        {"a relative path", "apps/x.desktop", "not an absolute path"},
    };
    test::RecordingLog log;
    // The temporary folder is also the workspace's application folder.
    LinuxWorkspace workspace(log, nullptr, {dir.path()});
    engine::TaskQueue queue;
    test::RecordingPoster poster;
    const engine::ExecutorContext context{queue, poster, workspace, &log};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The log is cleared per row, so the single expected line belongs to that row.
        log.lines.clear();
        engine::makeExecutor(model::AppTarget{row.path}, context)->press();
        queue.drain();
        workspace.flush();
        ASSERT_EQ(log.lines.size(), 1u);
        // rfind(prefix, 0) == 0 is a starts-with test; for example "ERROR: cannot open
        // apps/x.desktop: not an absolute path".
        EXPECT_EQ(log.lines[0].text.rfind("ERROR: cannot open " + row.path + ": ", 0), 0u)
            << log.lines[0].text;
        EXPECT_NE(log.lines[0].text.find(row.error), std::string::npos) << log.lines[0].text;
    }
}

} // namespace
} // namespace orvane::platform
