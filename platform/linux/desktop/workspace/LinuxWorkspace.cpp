// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinuxWorkspace.h"

#include "AppLauncher.h"
#include "X11Windows.h"

namespace orvane::platform {

namespace {

// How long after starting an application its first window is still brought forward.
constexpr std::chrono::seconds openingTime{15};

} // namespace

LinuxWorkspace::LinuxWorkspace(engine::Log& log)
    : LinuxWorkspace(log, Connect{connectWindowSource}, applicationDirs())
{
}

LinuxWorkspace::LinuxWorkspace(engine::Log& log, std::unique_ptr<WindowSource> windows,
                               std::vector<std::filesystem::path> applicationDirs)
    : m_log(log), m_applicationDirs(std::move(applicationDirs)), m_index(m_applicationDirs)
{
    start({std::move(windows), "the given windows", {}});
}

LinuxWorkspace::LinuxWorkspace(engine::Log& log, Connect connect,
                               std::vector<std::filesystem::path> applicationDirs)
    : m_log(log), m_applicationDirs(std::move(applicationDirs)), m_index(m_applicationDirs)
{
    // Sources that talk D-Bus receive their signals on the thread that subscribed, so they are
    // made there; nothing waits for them meanwhile (a press before then only opens).
    m_thread.post([this, connect = std::move(connect.connect)] { start(connect()); });
}

void LinuxWorkspace::start(ChosenWindowSource chosen)
{
    m_windows = std::move(chosen.source);
    if (!m_windows) {
        m_switching.store(model::AppSwitching::openOnly);
        m_log.write(engine::Log::Level::info, "Workspace",
                    "this session does not tell which application is in front" +
                        (chosen.whyNone.empty() ? std::string() : " (" + chosen.whyNone + ")") +
                        "; a key bound to an application opens it and never hides it");
        return;
    }
    m_log.write(engine::Log::Level::debug, "Workspace", "windows from " + chosen.name);
    m_thread.post([this] { watchWindows(); });
}

void LinuxWorkspace::watchWindows()
{
    refreshFrontmost();
    m_thread.watch(m_windows->eventFd(), [this] {
        // Answers read while refreshing may queue further events without the descriptor
        // becoming readable again, so read until nothing is left.
        while (m_windows->takeEvents())
            refreshFrontmost();
        if (m_windows->isConnected())
            return true;
        m_frontmost.store(nullptr);
        m_switching.store(model::AppSwitching::openOnly);
        m_log.write(engine::Log::Level::error, "Workspace",
                    "lost the connection to the display; applications are only opened from now");
        return false;
    });
}

void LinuxWorkspace::refreshFrontmost()
{
    const bool isAnswering = m_windows->isAnswering();
    const auto switching = isAnswering                   ? model::AppSwitching::full
                           : m_windows->needsExtension() ? model::AppSwitching::needsGnomeExtension
                                                         : model::AppSwitching::openOnly;
    if (m_switching.exchange(switching) != switching && !isAnswering)
        m_log.write(engine::Log::Level::info, "Workspace", m_windows->whyNotAnswering());
    const auto window = m_windows->activeWindow();
    const auto id = window ? m_index.applicationOf(m_windows->identity(*window)) : std::nullopt;
    m_frontmost.store(id ? std::make_shared<const std::string>(*id) : nullptr);
    if (m_opening && (m_opening->id == id || std::chrono::steady_clock::now() > m_opening->until))
        m_opening.reset();
    if (m_opening) {
        if (const auto windows = windowsOf(m_opening->id); !windows.empty()) {
            m_windows->activate(windows.back());
            m_opening.reset();
        }
    }
    m_log.write(engine::Log::Level::debug, "Workspace",
                "frontmost application: " + id.value_or("(unknown)"));
}

std::vector<WindowId> LinuxWorkspace::windowsOf(const std::string& id)
{
    std::vector<WindowId> found;
    if (!m_windows || !m_windows->isConnected())
        return found;
    for (const WindowId window : m_windows->clientWindows()) {
        if (m_index.applicationOf(m_windows->identity(window)) == id)
            found.push_back(window);
    }
    return found;
}

std::optional<std::string> LinuxWorkspace::frontmostApplicationId()
{
    const auto frontmost = m_frontmost.load();
    return frontmost ? std::optional(*frontmost) : std::nullopt;
}

std::optional<std::string> LinuxWorkspace::applicationIdAt(const std::string& path)
{
    return desktopFileId(path, m_applicationDirs);
}

bool LinuxWorkspace::hideRunningApplication(const std::string& id)
{
    m_thread.post([this, id] {
        for (const WindowId window : windowsOf(id))
            m_windows->iconify(window);
    });
    const auto frontmost = m_frontmost.load();
    return frontmost && *frontmost == id;
}

void LinuxWorkspace::openApplication(const std::string& path,
                                     std::function<void(std::string error)> onError)
{
    m_thread.post([this, path, onError = std::move(onError)] {
        // Like opening a running application elsewhere: its newest window comes to the front
        // instead of a second copy starting.
        if (const auto id = applicationIdAt(path)) {
            if (const auto windows = windowsOf(*id); !windows.empty()) {
                m_windows->activate(windows.back());
                return;
            }
        }
        auto error = launchApplication(path);
        if (error && onError)
            onError(std::move(*error));
        // A program started without an activation token may open its window behind the others
        // on Wayland (GIO has none to give it); its first window is brought forward instead.
        if (const auto id = applicationIdAt(path); !error && id && m_windows)
            m_opening = Opening{*id, std::chrono::steady_clock::now() + openingTime};
    });
}

} // namespace orvane::platform
