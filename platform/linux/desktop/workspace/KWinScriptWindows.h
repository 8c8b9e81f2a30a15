// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of a KDE Plasma Wayland session (KWin 5.27 and 6). KWin keeps its window-management
// protocol for privileged clients, so Orvane loads a KWin script over D-Bus instead
// (kwin/orvane-windows.js): the script reports the windows to an object Orvane exports on a
// D-Bus connection of its own and asks that object for the windows to minimise or activate. A
// script cannot be called, so it keeps one request waiting (a long poll): a press then costs one
// message to KWin, where a script loaded per request would cost a file, a load, a new JavaScript
// engine and an evaluation, and could be refused while a former one is still being unloaded.
#pragma once

#include "WindowSource.h"

#include "platform/linux/UniqueFd.h"

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane::platform {

class KWinScriptWindows final : public WindowSource {
public:
    // Null unless this is a Wayland session whose session bus KWin is on.
    static std::unique_ptr<KWinScriptWindows> connect();
    // The same on the bus at `address` (tests run their own bus), whatever the session.
    static std::unique_ptr<KWinScriptWindows> connectTo(const std::string& address);
    // Whether connect() would find KWin, asked without loading anything: KWin keeps one Orvane
    // script at a time, so a check beside a running Orvane must not replace that one's.
    static bool isOnSessionBus();
    ~KWinScriptWindows() override; // unloads the script
    KWinScriptWindows(const KWinScriptWindows&) = delete;
    KWinScriptWindows& operator=(const KWinScriptWindows&) = delete;

    int eventFd() const override { return m_event.get(); }
    bool takeEvents() override;
    bool isConnected() const override { return m_isConnected; }
    // True from the start: while KWin starts the script, no windows are known yet, but nothing is
    // missing either. False once the script could not be started or stopped asking for requests.
    bool isAnswering() const override { return m_isConnected && m_failure.empty() && !m_isStalled; }
    std::string whyNotAnswering() const override;
    std::optional<WindowId> activeWindow() override;
    std::vector<WindowId> clientWindows() override;
    WindowIdentity identity(WindowId window) override;
    void iconify(WindowId window) override;
    void activate(WindowId window) override;

    // The script's plug-in name in KWin: one per user, so that a start unloads what a crashed
    // Orvane left behind.
    static constexpr const char* pluginName = "orvane-windows";
    // Where and how the script reaches Orvane.
    static constexpr const char* objectPath = "/org/orvane/KWinWindows";
    static constexpr const char* interfaceName = "org.orvane.KWinWindows";

private:
    struct Window {
        std::string internalId; // KWin's, for the requests
        WindowIdentity identity;
    };

    KWinScriptWindows(GDBusConnection* bus, std::string kwinOwner);
    void start();
    // Calls KWin without waiting; `done` runs on this thread with the reply, or with none and the
    // error, unless this object went first.
    void callKWin(const char* path, const char* interface, const char* method, GVariant* parameters,
                  const GVariantType* replyType,
                  std::function<void(GVariant* reply, GError* error)> done);
    void unloadLeftover(int attemptsLeft);
    void load(int attemptsLeft);
    void run(int scriptId, bool isPlasma6Path);
    void startAll();
    void fail(std::string why);
    void lose();
    void notify();

    // From the script, checked to come from KWin.
    void handle(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation);
    void reset();
    void changeWindow(const std::string& internalId, WindowIdentity identity);
    void removeWindow(const std::string& internalId);
    void activateReported(const std::string& internalId);
    void queue(const char* verb, WindowId window);
    void answerPolls();
    void tick();

    GDBusConnection* m_bus;
    std::string m_kwinOwner; // KWin's unique name; only it is listened to
    GCancellable* m_cancellable;
    unsigned m_ownerWatch = 0;
    unsigned m_objectId = 0;
    unsigned long m_closedHandler = 0;
    GSource* m_timer = nullptr;
    UniqueFd m_event;
    std::string m_scriptPath;   // removed once KWin has read it
    bool m_mayBeLoaded = false; // KWin may hold the script: it is unloaded at the end
    bool m_isConnected = true;
    bool m_isChanged = false;             // since takeEvents() last looked
    bool m_isWaitingForScripting = false; // KWin has no /Scripting yet; tick() asks again
    bool m_hasHello = false;              // the script started
    bool m_hasSnapshot = false;           // and told which window is active
    bool m_isStalled = false;             // and then stopped asking for requests
    std::string m_failure;                // why the script could not be started
    std::chrono::steady_clock::time_point m_startDeadline;

    std::map<WindowId, Window> m_windows;  // ids grow, so this is oldest first
    std::map<std::string, WindowId> m_ids; // KWin's internal id -> ours
    WindowId m_nextId = 1;
    std::optional<WindowId> m_active;

    std::deque<std::string> m_commands;          // verb, KWin's window id, verb, ...
    std::vector<GDBusMethodInvocation*> m_polls; // the newest last
    std::chrono::steady_clock::time_point m_pollSince;
    std::chrono::steady_clock::time_point m_lastAnswer;
};

} // namespace orvane::platform
