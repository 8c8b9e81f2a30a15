// SPDX-License-Identifier: GPL-3.0-or-later
#include "WlrToplevels.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace orvane::platform {

namespace {

// A compositor is not trusted to keep its lists short: windows past this many are let go, and an
// app id longer than any desktop file name is dropped rather than cut (a cut one could name
// another application).
constexpr std::size_t maxToplevels = 1024;
constexpr std::size_t maxAppIdBytes = 255;
constexpr std::uint32_t managerVersion = 3;
// How long connect() waits for each of the compositor's first answers.
constexpr std::chrono::milliseconds answerTimeout{2000};

} // namespace

std::unique_ptr<WlrToplevels> WlrToplevels::connect()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0')
        return nullptr;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return nullptr;
    std::unique_ptr<WlrToplevels> source(new WlrToplevels(display));
    static const wl_registry_listener registryListener{onGlobal, onGlobalRemove};
    source->m_registry = wl_display_get_registry(display);
    wl_registry_add_listener(source->m_registry, &registryListener, source.get());
    // The first answer lists the globals (binding the manager on the way), the second the windows
    // there are now, so that the first look already finds the active one.
    if (!source->roundTrip() || source->m_manager == nullptr || !source->roundTrip() ||
        !source->isConnected())
        return nullptr;
    return source;
}

WlrToplevels::WlrToplevels(wl_display* display) : m_display(display) {}

WlrToplevels::~WlrToplevels()
{
    for (auto& [id, toplevel] : m_toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    if (m_hideAnswer != nullptr)
        wl_callback_destroy(m_hideAnswer);
    if (m_manager != nullptr)
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    if (m_seat != nullptr)
        wl_seat_destroy(m_seat);
    if (m_registry != nullptr)
        wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

int WlrToplevels::eventFd() const
{
    return wl_display_get_fd(m_display);
}

bool WlrToplevels::isConnected() const
{
    return wl_display_get_error(m_display) == 0 && !m_isFinished;
}

bool WlrToplevels::readWithin(int timeoutMs)
{
    // The usual reading of a display shared with nobody: whatever is queued is dispatched first,
    // then the socket is read if (and only if) it has something within the time given.
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0)
            return false;
    }
    // A full socket (EAGAIN) is flushed on the next call; a broken one shows when read.
    wl_display_flush(m_display);
    pollfd fd{wl_display_get_fd(m_display), POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) > 0) {
        if (wl_display_read_events(m_display) < 0)
            return false;
    } else {
        wl_display_cancel_read(m_display);
    }
    return wl_display_dispatch_pending(m_display) >= 0;
}

bool WlrToplevels::roundTrip()
{
    static const wl_callback_listener syncListener{onSynced};
    m_isSynced = false;
    wl_callback* callback = wl_display_sync(m_display);
    wl_callback_add_listener(callback, &syncListener, this);
    const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
    while (!m_isSynced && isConnected()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readWithin(static_cast<int>(left.count())))
            break;
    }
    wl_callback_destroy(callback);
    return m_isSynced;
}

bool WlrToplevels::takeEvents()
{
    if (!isConnected())
        return false;
    readWithin(0);
    wl_display_flush(m_display); // whatever the events made us ask
    return std::exchange(m_isChanged, false);
}

WlrToplevels::Toplevel* WlrToplevels::find(WindowId window)
{
    const auto found = m_toplevels.find(window);
    return found != m_toplevels.end() && found->second->isAnnounced ? found->second.get() : nullptr;
}

std::optional<WindowId> WlrToplevels::activeWindow()
{
    // Several seats may each have a window activated; the one activated last counts.
    const Toplevel* active = nullptr;
    for (const auto& [id, toplevel] : m_toplevels) {
        if (toplevel->isAnnounced && toplevel->isActivated &&
            (active == nullptr || toplevel->activatedAt >= active->activatedAt))
            active = toplevel.get();
    }
    return active != nullptr ? std::optional(active->id) : std::nullopt;
}

std::vector<WindowId> WlrToplevels::clientWindows()
{
    std::vector<WindowId> windows;
    for (const auto& [id, toplevel] : m_toplevels) {
        if (toplevel->isAnnounced)
            windows.push_back(id);
    }
    return windows;
}

WindowIdentity WlrToplevels::identity(WindowId window)
{
    WindowIdentity identity;
    if (const Toplevel* toplevel = find(window))
        identity.appId = toplevel->appId;
    return identity;
}

void WlrToplevels::iconify(WindowId window)
{
    Toplevel* toplevel = find(window);
    if (toplevel == nullptr || !isConnected())
        return;
    zwlr_foreign_toplevel_handle_v1_set_minimized(toplevel->handle);
    if (std::find(m_hiding.begin(), m_hiding.end(), window) == m_hiding.end())
        m_hiding.push_back(window);
    // One answer after the last request of a hide: the windows are looked at again once the
    // compositor has handled every one of them.
    static const wl_callback_listener hideListener{onHideAnswered};
    if (m_hideAnswer != nullptr)
        wl_callback_destroy(m_hideAnswer);
    m_hideAnswer = wl_display_sync(m_display);
    wl_callback_add_listener(m_hideAnswer, &hideListener, this);
    wl_display_flush(m_display);
}

void WlrToplevels::activate(WindowId window)
{
    Toplevel* toplevel = find(window);
    if (toplevel == nullptr || m_seat == nullptr || !isConnected())
        return;
    if (toplevel->isMinimized)
        zwlr_foreign_toplevel_handle_v1_unset_minimized(toplevel->handle);
    zwlr_foreign_toplevel_handle_v1_activate(toplevel->handle, m_seat);
    wl_display_flush(m_display);
}

void WlrToplevels::checkHidden()
{
    const std::vector<WindowId> hidden = std::exchange(m_hiding, {});
    std::vector<std::string_view> hiddenApps;
    bool isStillInFront = false;
    for (const WindowId window : hidden) {
        if (const Toplevel* toplevel = find(window)) {
            hiddenApps.push_back(toplevel->appId);
            isStillInFront |= toplevel->isActivated;
        }
    }
    if (!isStillInFront)
        return;
    // The compositor kept it in front (sway cannot minimise): the application that was in front
    // before it takes its place, as if it had gone away.
    const Toplevel* next = nullptr;
    for (const auto& [id, toplevel] : m_toplevels) {
        const bool isCandidate =
            toplevel->isAnnounced && !toplevel->isMinimized &&
            std::find(hidden.begin(), hidden.end(), id) == hidden.end() &&
            std::find(hiddenApps.begin(), hiddenApps.end(), toplevel->appId) == hiddenApps.end();
        // Ties (windows never seen activated) go to the newer window.
        if (isCandidate && (next == nullptr || toplevel->activatedAt >= next->activatedAt))
            next = toplevel.get();
    }
    if (next != nullptr)
        activate(next->id);
}

void WlrToplevels::onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                            const char* interface, std::uint32_t version)
{
    auto* self = static_cast<WlrToplevels*>(data);
    const std::string_view offered(interface);
    if (offered == zwlr_foreign_toplevel_manager_v1_interface.name && self->m_manager == nullptr) {
        static const zwlr_foreign_toplevel_manager_v1_listener managerListener{onToplevel,
                                                                               onFinished};
        self->m_manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                             std::min(version, managerVersion)));
        self->m_managerName = name;
        zwlr_foreign_toplevel_manager_v1_add_listener(self->m_manager, &managerListener, self);
    } else if (offered == wl_seat_interface.name && self->m_seat == nullptr) {
        // Only named in activate requests; none of its events is of use.
        self->m_seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        self->m_seatName = name;
    }
}

void WlrToplevels::onGlobalRemove(void* data, wl_registry* /*registry*/, std::uint32_t name)
{
    auto* self = static_cast<WlrToplevels*>(data);
    if (self->m_manager != nullptr && name == self->m_managerName) {
        self->m_isFinished = true;
    } else if (self->m_seat != nullptr && name == self->m_seatName) {
        wl_seat_destroy(self->m_seat);
        self->m_seat = nullptr;
    }
}

void WlrToplevels::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1* /*manager*/,
                              zwlr_foreign_toplevel_handle_v1* handle)
{
    auto* self = static_cast<WlrToplevels*>(data);
    if (self->m_toplevels.size() >= maxToplevels) {
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
        return;
    }
    while (self->m_nextId == 0 || self->m_toplevels.count(self->m_nextId) != 0)
        ++self->m_nextId;
    auto toplevel = std::make_unique<Toplevel>();
    toplevel->owner = self;
    toplevel->handle = handle;
    toplevel->id = self->m_nextId++;
    static const zwlr_foreign_toplevel_handle_v1_listener handleListener{
        onTitle, onAppId, onOutput, onOutput, onState, onDone, onClosed, onParent};
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, toplevel.get());
    self->m_toplevels.emplace(toplevel->id, std::move(toplevel));
}

void WlrToplevels::onFinished(void* data, zwlr_foreign_toplevel_manager_v1* /*manager*/)
{
    static_cast<WlrToplevels*>(data)->m_isFinished = true;
}

void WlrToplevels::onTitle(void* /*data*/, zwlr_foreign_toplevel_handle_v1* /*handle*/,
                           const char* /*title*/)
{
}

void WlrToplevels::onAppId(void* data, zwlr_foreign_toplevel_handle_v1* /*handle*/,
                           const char* appId)
{
    auto* toplevel = static_cast<Toplevel*>(data);
    const std::string_view id(appId);
    toplevel->pendingAppId = id.size() <= maxAppIdBytes ? std::string(id) : std::string();
}

void WlrToplevels::onOutput(void* /*data*/, zwlr_foreign_toplevel_handle_v1* /*handle*/,
                            wl_output* /*output*/)
{
}

void WlrToplevels::onState(void* data, zwlr_foreign_toplevel_handle_v1* /*handle*/,
                           wl_array* states)
{
    auto* toplevel = static_cast<Toplevel*>(data);
    toplevel->pendingActivated = false;
    toplevel->pendingMinimized = false;
    // The array is whatever the compositor sent: read whole 32-bit values only, ignore the rest
    // and any value this side does not know.
    const auto* bytes = static_cast<const unsigned char*>(states->data);
    for (std::size_t at = 0; bytes != nullptr && at + sizeof(std::uint32_t) <= states->size;
         at += sizeof(std::uint32_t)) {
        std::uint32_t state = 0;
        std::memcpy(&state, bytes + at, sizeof state);
        toplevel->pendingActivated |= state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
        toplevel->pendingMinimized |= state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED;
    }
}

void WlrToplevels::onDone(void* data, zwlr_foreign_toplevel_handle_v1* /*handle*/)
{
    auto* toplevel = static_cast<Toplevel*>(data);
    WlrToplevels* self = toplevel->owner;
    const bool becameActive =
        toplevel->pendingActivated && (!toplevel->isActivated || !toplevel->isAnnounced);
    if (becameActive)
        toplevel->activatedAt = ++self->m_activations;
    // A new window, or one that now names another application, matters as much as the focus: the
    // workspace may be waiting for an application's first window.
    self->m_isChanged |= !toplevel->isAnnounced ||
                         toplevel->isActivated != toplevel->pendingActivated ||
                         toplevel->appId != toplevel->pendingAppId;
    toplevel->isAnnounced = true;
    toplevel->appId = toplevel->pendingAppId;
    toplevel->isActivated = toplevel->pendingActivated;
    toplevel->isMinimized = toplevel->pendingMinimized;
}

void WlrToplevels::onClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle)
{
    auto* toplevel = static_cast<Toplevel*>(data);
    WlrToplevels* self = toplevel->owner;
    self->m_isChanged |= toplevel->isAnnounced;
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    self->m_toplevels.erase(toplevel->id); // frees toplevel
}

void WlrToplevels::onParent(void* /*data*/, zwlr_foreign_toplevel_handle_v1* /*handle*/,
                            zwlr_foreign_toplevel_handle_v1* /*parent*/)
{
}

void WlrToplevels::onSynced(void* data, wl_callback* /*callback*/, std::uint32_t /*serial*/)
{
    static_cast<WlrToplevels*>(data)->m_isSynced = true;
}

void WlrToplevels::onHideAnswered(void* data, wl_callback* callback, std::uint32_t /*serial*/)
{
    auto* self = static_cast<WlrToplevels*>(data);
    wl_callback_destroy(callback);
    self->m_hideAnswer = nullptr;
    self->checkHidden();
}

} // namespace orvane::platform
