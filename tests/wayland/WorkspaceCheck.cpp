// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inside a real desktop session (a headless compositor started by run-*.sh): the workspace
// this session gets from connectWindowSource() must tell that a key bound to an application can
// hide it, and the key's toggle must open the test application, see it in front, hide it, and
// bring its window back without starting a second copy.
//
// Usage: orvane_workspace_check TEST-WINDOW [--expect-extension-missing]
// XDG_DATA_HOME must be set: the test application's desktop file is written below it. With
// --expect-extension-missing the check only makes sure that the workspace says Orvane's GNOME
// Shell extension is missing, then waits until it answers (the script enables it meanwhile) and
// goes on as usual.
#include "platform/linux/desktop/workspace/LinuxWorkspace.h"

#include "engine/LaunchTargetExecutor.h"
#include "engine/TaskQueue.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using orvane::model::AppSwitching;

// Carries the .desktop suffix, because it is both the file name written under applications and
// what frontmostApplicationId() is compared with.
const std::string appId = "orvane-test-window.desktop";

class PrintingLog final : public orvane::engine::Log {
public:
    // The mutex keeps each line whole when write is called from more than one thread. names is
    // indexed by the level's integer value, 0 to 2.
    void write(Level level, std::string_view category, std::string_view text) override
    {
        const std::lock_guard lock(m_mutex);
        const char* names[] = {"debug", "info", "error"};
        std::cerr << "  log " << names[static_cast<int>(level)] << " " << category << ": " << text
                  << "\n";
    }

private:
    std::mutex m_mutex;
};

// Key events the executor posts are dropped; the check only watches the workspace.
class NoPoster final : public orvane::engine::EventPoster {
public:
    void post(const orvane::engine::KeyEvent& /*event*/) override {}
};

// Polls every 20 ms and checks once more after the deadline, so a condition that turns true right
// at the end still counts.
bool waitFor(std::chrono::milliseconds limit, const std::function<bool()>& condition)
{
    for (auto deadline = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
        if (condition())
            return true;
    }
    return condition();
}

// One pid per start, separated by whitespace; a missing file gives an empty list.
std::vector<long> startsIn(const fs::path& file)
{
    std::vector<long> pids;
    std::ifstream in(file);
    for (long pid = 0; in >> pid;)
        pids.push_back(pid);
    return pids;
}

const char* nameOf(AppSwitching switching)
{
    switch (switching) {
    case AppSwitching::unknown:
        return "unknown";
    case AppSwitching::full:
        return "full";
    case AppSwitching::needsGnomeExtension:
        return "needs the GNOME Shell extension";
    case AppSwitching::openOnly:
        return "open only";
    }
    // Reached only for a value outside the named cases.
    return "?";
}

// Counts failed expectations; main skips the presses once it is non-zero and turns it into the
// exit status.
int failures = 0;

void expect(bool condition, const std::string& what)
{
    std::cout << (condition ? "ok: " : "FAIL: ") << what << std::endl;
    failures += condition ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Takes one or two arguments, and a second one must be the flag.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments.size() > 2 ||
        (arguments.size() == 2 && arguments[1] != "--expect-extension-missing")) {
        std::cerr << "usage: orvane_workspace_check TEST-WINDOW [--expect-extension-missing]\n";
        return 2;
    }
    const bool expectExtensionMissing = arguments.size() == 2;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome == nullptr || *dataHome == '\0') {
        std::cerr << "orvane_workspace_check: XDG_DATA_HOME must be set\n";
        return 2;
    }
    const fs::path applications = fs::path(dataHome) / "applications";
    const fs::path starts = fs::path(dataHome) / "orvane-test-window.starts";
    fs::create_directories(applications);
    // Removing the file lets each run count starts from zero.
    fs::remove(starts);
    const fs::path desktopFile = applications / appId;
    // The Exec line starts the test window with the starts file as its argument, so each launch
    // through the desktop file appends a pid there.
    std::ofstream(desktopFile) << "[Desktop Entry]\nType=Application\nName=Orvane Test Window\n"
                               << "Exec=" << fs::absolute(arguments[0]).string() << " "
                               << starts.string() << "\n";

    PrintingLog log;
    int result = 0;
    {
        // The block ends before the kill loop, so the workspace and queue are gone before the
        // windows are terminated.
        orvane::platform::LinuxWorkspace workspace(log);
        orvane::engine::TaskQueue queue;
        NoPoster poster;
        const orvane::engine::ExecutorContext context{queue, poster, workspace, &log};
        // Each press builds a fresh executor for the desktop file, and drains the queue so the
        // queued work has run before anything is checked.
        const auto press = [&] {
            orvane::engine::makeExecutor(orvane::model::AppTarget{desktopFile.string()}, context)
                ->press();
            queue.drain();
        };
        const auto isFront = [&] { return workspace.frontmostApplicationId() == appId; };

        if (expectExtensionMissing) {
            waitFor(20s, [&] { return workspace.appSwitching() != AppSwitching::unknown; });
            expect(workspace.appSwitching() == AppSwitching::needsGnomeExtension,
                   std::string("without the extension the workspace says it is needed (it says: ") +
                       nameOf(workspace.appSwitching()) + ")");
            std::cout << "waiting for the extension" << std::endl;
        }
        // Waits up to 60 s for full or any other settled answer. With the flag,
        // needsGnomeExtension does not count as settled, since the script enables the extension
        // meanwhile.
        waitFor(60s, [&] {
            const auto switching = workspace.appSwitching();
            return switching == AppSwitching::full ||
                   (switching != AppSwitching::unknown &&
                    (!expectExtensionMissing || switching != AppSwitching::needsGnomeExtension));
        });
        expect(workspace.appSwitching() == AppSwitching::full,
               std::string("the workspace can hide applications here (it says: ") +
                   nameOf(workspace.appSwitching()) + ")");
        // The presses rely on hiding being available, so they are skipped once any expectation has
        // failed.
        if (failures == 0) {
            press();
            expect(waitFor(20s, [&] { return startsIn(starts).size() == 1; }),
                   "a press opens the application");
            expect(waitFor(20s, isFront), "the application is reported in front");
            // This press lands while the window is in front, so the toggle hides it rather than
            // launching.
            press();
            expect(waitFor(10s, [&] { return !isFront(); }),
                   "a second press, while it is in front, hides it");
            press();
            expect(waitFor(10s, isFront), "a third press brings its window back to the front");
            std::this_thread::sleep_for(1s); // a second copy would have written by now
            expect(startsIn(starts).size() == 1, "without starting a second copy");
            press();
            expect(waitFor(10s, [&] { return !isFront(); }), "and hides it again");
        }
        workspace.flush();
        result = failures == 0 ? 0 : 1;
    }
    // Sends SIGTERM to every copy that recorded itself, a second copy included, whether or not the
    // check passed.
    for (const long pid : startsIn(starts))
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    std::cout << (result == 0 ? "workspace check passed" : "workspace check FAILED") << std::endl;
    return result;
}
