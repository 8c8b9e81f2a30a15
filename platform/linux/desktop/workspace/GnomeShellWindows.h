// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of a GNOME Shell session on Wayland, as Orvane's GNOME Shell extension
// (gnome-shell/windows.js) tells them over the session bus: the normal windows, their application
// ids and which one has the focus, kept current from the extension's Changed signal.
#pragma once

#include "WindowSource.h"

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace orvane::platform {

class GnomeShellWindows final : public WindowSource {
public:
    // Null unless this is a Wayland session whose session bus has GNOME Shell (org.gnome.Shell).
    // When the Shell is there but the extension is not enabled, the source still comes: it says so
    // (needsExtension()) and starts answering once the user enables the extension.
    static std::unique_ptr<GnomeShellWindows> connect();
    // The same on the bus at `address`, whatever the session type.
    static std::unique_ptr<GnomeShellWindows> connectTo(const std::string& address);
    ~GnomeShellWindows() override;
    GnomeShellWindows(const GnomeShellWindows&) = delete;
    GnomeShellWindows& operator=(const GnomeShellWindows&) = delete;

    int eventFd() const override;
    bool takeEvents() override;
    bool isConnected() const override;
    bool isAnswering() const override;
    bool needsExtension() const override;
    std::string whyNotAnswering() const override;
    std::optional<WindowId> activeWindow() override;
    std::vector<WindowId> clientWindows() override;
    WindowIdentity identity(WindowId window) override;
    void iconify(WindowId window) override;
    void activate(WindowId window) override;

    // What arrives from the bus, handed over by GDBus's worker thread; defined in the .cpp.
    struct Inbox;
    struct Incoming;

private:
    // What the Shell answered to Orvane's questions, or said unasked.
    enum class Request { nameOwner, state, extensionInfo };
    struct Pending {
        Request request;
        std::string destination; // who must answer
        std::chrono::steady_clock::time_point sentAt;
    };
    struct Window {
        std::uint64_t shellId = 0;
        WindowIdentity identity;
    };

    GnomeShellWindows(GDBusConnection* connection, Inbox* inbox);
    void handle(const Incoming& message);
    void handleReply(const Incoming& message, const Pending& pending);
    void setOwner(const std::string& owner);
    void ask(Request request);
    void askAfresh();
    void applyState(GVariant* state);
    void forgetWindows(std::string why);
    void applyExtensionInfo(GVariant* info);
    void callShell(const char* method, std::uint64_t shellId);

    GDBusConnection* m_connection; // ours alone; owns the inbox
    Inbox* m_inbox;
    std::string m_owner; // the unique name that owns org.gnome.Shell now, empty when none
    std::map<std::uint32_t, Pending> m_pending; // by serial
    bool m_isStateStale = false;                // changed while a GetState was out

    bool m_isAnswering = false;
    std::string m_whyNot; // from the last failed GetState
    int m_extensionState = 0;
    std::string m_extensionError;
    std::map<WindowId, Window> m_windows; // ordered like the Shell's ids: oldest first
    std::optional<WindowId> m_focus;
    WindowId m_lastId = 0;
    bool m_isChanged = false;
};

} // namespace orvane::platform
