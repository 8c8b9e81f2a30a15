// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of a Wayland compositor that offers wlroots' foreign-toplevel protocol (sway, labwc,
// Wayfire, Hyprland, niri), read and driven through a connection of Orvane's own.
#pragma once

#include "WindowSource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct wl_array;
struct wl_callback;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace orvane::platform {

class WlrToplevels final : public WindowSource {
public:
    // Null unless WAYLAND_DISPLAY names a compositor that offers the protocol and answers in time.
    static std::unique_ptr<WlrToplevels> connect();
    ~WlrToplevels() override;
    WlrToplevels(const WlrToplevels&) = delete;
    WlrToplevels& operator=(const WlrToplevels&) = delete;

    int eventFd() const override;
    bool takeEvents() override;
    bool isConnected() const override;
    std::optional<WindowId> activeWindow() override;
    std::vector<WindowId> clientWindows() override;
    WindowIdentity identity(WindowId window) override;
    // Asks to minimise; where the compositor keeps the window focused anyway (sway has no
    // minimised state), the most recently active window of another application is activated.
    void iconify(WindowId window) override;
    void activate(WindowId window) override;

private:
    struct Toplevel {
        WlrToplevels* owner = nullptr;
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        WindowId id = 0;
        bool isAnnounced = false; // its first done arrived
        std::string appId;
        bool isActivated = false;
        bool isMinimized = false;
        std::uint64_t activatedAt = 0; // its place in the order of activation; 0 when never seen
        // What arrived since the last done.
        std::string pendingAppId;
        bool pendingActivated = false;
        bool pendingMinimized = false;
    };

    explicit WlrToplevels(wl_display* display);
    bool roundTrip();
    bool readWithin(int timeoutMs);
    Toplevel* find(WindowId window);
    void checkHidden();

    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
    static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                           zwlr_foreign_toplevel_handle_v1* handle);
    static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);
    static void onTitle(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* title);
    static void onAppId(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* appId);
    static void onOutput(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_output* output);
    static void onState(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states);
    static void onDone(void* data, zwlr_foreign_toplevel_handle_v1* handle);
    static void onClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle);
    static void onParent(void* data, zwlr_foreign_toplevel_handle_v1* handle,
                         zwlr_foreign_toplevel_handle_v1* parent);
    static void onSynced(void* data, wl_callback* callback, std::uint32_t serial);
    static void onHideAnswered(void* data, wl_callback* callback, std::uint32_t serial);

    wl_display* m_display;
    wl_registry* m_registry = nullptr;
    zwlr_foreign_toplevel_manager_v1* m_manager = nullptr;
    std::uint32_t m_managerName = 0;
    wl_seat* m_seat = nullptr;
    std::uint32_t m_seatName = 0;
    bool m_isFinished = false; // the compositor stopped telling, or withdrew the manager
    std::map<WindowId, std::unique_ptr<Toplevel>> m_toplevels; // by id, so oldest first
    WindowId m_nextId = 1;
    std::uint64_t m_activations = 0;
    bool m_isChanged = false;
    bool m_isSynced = false;
    // Windows asked to minimise, looked at again once the compositor has answered.
    std::vector<WindowId> m_hiding;
    wl_callback* m_hideAnswer = nullptr;
};

} // namespace orvane::platform
