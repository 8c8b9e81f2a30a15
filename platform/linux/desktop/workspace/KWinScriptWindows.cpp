// SPDX-License-Identifier: GPL-3.0-or-later
#include "KWinScriptWindows.h"

#include "KWinScriptText.h"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/eventfd.h>
#include <unistd.h>

namespace orvane::platform {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kwinName = "org.kde.KWin";
constexpr const char* scriptingPath = "/Scripting";
constexpr const char* scriptingInterface = "org.kde.kwin.Scripting";
constexpr const char* scriptInterface = "org.kde.kwin.Script";

// What the script may report is kept within these bounds; anything beyond is dropped.
constexpr std::size_t maxWindows = 4096;
constexpr std::size_t maxIdLength = 64; // KWin's ids are UUIDs, 38 characters with braces
constexpr std::size_t maxTextLength = 256;
constexpr std::size_t maxQueuedCommands = 256;

// KWin's requests time out after 25 s (libdbus' default), and KWin drops a callback whose call
// failed, so a waiting request is answered well before.
constexpr auto pollAnswerAfter = 15s;
// The script asks again as soon as an answer arrives; when it has not for this long, it is gone.
constexpr auto pollMissingAfter = 10s;
// From loading to the script's first report, for a session that is still starting.
constexpr auto startTimeout = 20s;
constexpr guint tickSeconds = 5;
constexpr gint callTimeoutMs = 10000;

constexpr const char* introspection = R"(<node>
  <interface name="org.orvane.KWinWindows">
    <method name="Hello"><arg type="s" name="api" direction="in"/></method>
    <method name="WindowChanged">
      <arg type="s" name="id" direction="in"/>
      <arg type="s" name="desktopFileName" direction="in"/>
      <arg type="s" name="resourceClass" direction="in"/>
      <arg type="s" name="resourceName" direction="in"/>
    </method>
    <method name="WindowRemoved"><arg type="s" name="id" direction="in"/></method>
    <method name="Activated"><arg type="s" name="id" direction="in"/></method>
    <method name="NextCommands"><arg type="as" name="commands" direction="out"/></method>
  </interface>
</node>)";

bool isWaylandSession()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display != nullptr && *display != '\0';
}

std::string messageOf(const GError* error)
{
    return error != nullptr ? error->message : "unknown error";
}

bool isCancelled(GError* error)
{
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// An object or method KWin does not have (yet): scripting not up, or another Plasma's path.
bool isMissingThere(const GError* error)
{
    gchar* name = error != nullptr ? g_dbus_error_get_remote_error(error) : nullptr;
    const std::string_view found = name != nullptr ? name : "";
    const bool isMissing = found == "org.freedesktop.DBus.Error.UnknownObject" ||
                           found == "org.freedesktop.DBus.Error.UnknownMethod";
    g_free(name);
    return isMissing;
}

std::string bounded(const gchar* text)
{
    std::string_view view(text);
    return std::string(view.substr(0, maxTextLength));
}

// Writes the script where only this user can read it, since it names Orvane's connection.
std::optional<std::string> writeScript(const std::string& text)
{
    std::string path = std::string(g_get_user_runtime_dir()) + "/orvane-kwin-XXXXXX.js";
    const int fd = g_mkstemp_full(path.data(), O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const bool isClosed = ::close(fd) == 0;
    if (written != text.size() || !isClosed) {
        g_unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}

GDBusInterfaceInfo* interfaceInfo()
{
    // Parsed once; GDBus checks each call's arguments against it before handing it on.
    static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(introspection, nullptr);
    return node != nullptr ? node->interfaces[0] : nullptr;
}

// The script's text with a first line that tells it where Orvane is.
std::string scriptFor(const std::string& uniqueName)
{
    // A unique name holds only ':', '.', letters, digits, '_' and '-', so it needs no escaping.
    if (!g_dbus_is_unique_name(uniqueName.c_str()))
        return {};
    return "const orvane = { service: \"" + uniqueName + "\", path: \"" +
           KWinScriptWindows::objectPath + "\", iface: \"" + KWinScriptWindows::interfaceName +
           "\" };\n" + std::string(kwinScriptText);
}

} // namespace

std::unique_ptr<KWinScriptWindows> KWinScriptWindows::connect()
{
    // On X11 KWin also owns its name, but there the window manager's EWMH properties tell.
    if (!isWaylandSession())
        return nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address == nullptr)
        return nullptr;
    auto windows = connectTo(address);
    g_free(address);
    return windows;
}

bool KWinScriptWindows::isOnSessionBus()
{
    if (!isWaylandSession())
        return false;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr)
        return false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", kwinName), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, nullptr);
    gboolean hasOwner = FALSE;
    if (reply != nullptr) {
        g_variant_get(reply, "(b)", &hasOwner);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return hasOwner != FALSE;
}

std::unique_ptr<KWinScriptWindows> KWinScriptWindows::connectTo(const std::string& address)
{
    if (interfaceInfo() == nullptr)
        return nullptr;
    // A connection of Orvane's own: its unique name is where the script reports, so two Orvane
    // processes never hear each other's script, and no well-known name is needed.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (bus == nullptr)
        return nullptr;
    std::unique_ptr<KWinScriptWindows> windows(new KWinScriptWindows(bus, {}));
    if (!windows->m_event || windows->m_ownerWatch == 0 || windows->m_objectId == 0)
        return nullptr;
    // Asked after subscribing to changes of the owner, so that no change goes unseen.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetNameOwner", g_variant_new("(s)", kwinName), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, nullptr);
    if (reply == nullptr)
        return nullptr; // KWin is not on this bus
    const gchar* owner = nullptr;
    g_variant_get(reply, "(&s)", &owner);
    windows->m_kwinOwner = owner;
    g_variant_unref(reply);
    windows->start();
    return windows;
}

KWinScriptWindows::KWinScriptWindows(GDBusConnection* bus, std::string kwinOwner)
    : m_bus(bus), m_kwinOwner(std::move(kwinOwner)), m_cancellable(g_cancellable_new()),
      m_event(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    m_ownerWatch = g_dbus_connection_signal_subscribe(
        m_bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", kwinName, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
           GVariant* parameters, gpointer self) {
            const gchar* name = nullptr;
            const gchar* oldOwner = nullptr;
            const gchar* newOwner = nullptr;
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)")))
                return;
            g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
            auto* windows = static_cast<KWinScriptWindows*>(self);
            if (!windows->m_kwinOwner.empty() && windows->m_kwinOwner == oldOwner)
                windows->lose();
        },
        this, nullptr);

    static const GDBusInterfaceVTable vtable{
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
            static_cast<KWinScriptWindows*>(self)->handle(method, parameters, invocation);
        },
        nullptr,
        nullptr,
        {}};
    m_objectId = g_dbus_connection_register_object(m_bus, objectPath, interfaceInfo(), &vtable,
                                                   this, nullptr, nullptr);

    m_closedHandler = g_signal_connect(
        m_bus, "closed", G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer self) {
            static_cast<KWinScriptWindows*>(self)->lose();
        }),
        this);

    m_timer = g_timeout_source_new_seconds(tickSeconds);
    g_source_set_callback(
        m_timer,
        [](gpointer self) -> gboolean {
            static_cast<KWinScriptWindows*>(self)->tick();
            return G_SOURCE_CONTINUE;
        },
        this, nullptr);
    GMainContext* context = g_main_context_ref_thread_default();
    g_source_attach(m_timer, context);
    g_main_context_unref(context);
}

KWinScriptWindows::~KWinScriptWindows()
{
    // Callbacks of calls still under way see the cancellation and leave this object alone.
    g_cancellable_cancel(m_cancellable);
    // A script that stopped asking was unloaded, perhaps by another Orvane that loaded its own
    // under the same name since; that one is left alone.
    if (m_isConnected && m_mayBeLoaded && !m_isStalled) {
        // Sent without waiting for KWin; flushed so that it leaves before the connection closes.
        g_dbus_connection_call(m_bus, kwinName, scriptingPath, scriptingInterface, "unloadScript",
                               g_variant_new("(s)", pluginName), nullptr, G_DBUS_CALL_FLAGS_NONE,
                               -1, nullptr, nullptr, nullptr);
        g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
    }
    // Unanswered: the connection closes, and the script's request ends without a callback.
    for (GDBusMethodInvocation* poll : m_polls)
        g_object_unref(poll);
    g_source_destroy(m_timer);
    g_source_unref(m_timer);
    g_signal_handler_disconnect(m_bus, m_closedHandler);
    if (m_objectId != 0)
        g_dbus_connection_unregister_object(m_bus, m_objectId);
    if (m_ownerWatch != 0)
        g_dbus_connection_signal_unsubscribe(m_bus, m_ownerWatch);
    g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
    g_object_unref(m_bus);
    g_object_unref(m_cancellable);
    if (!m_scriptPath.empty())
        g_unlink(m_scriptPath.c_str());
}

void KWinScriptWindows::start()
{
    m_startDeadline = Clock::now() + startTimeout;
    const std::string text = scriptFor(g_dbus_connection_get_unique_name(m_bus));
    const auto path = text.empty() ? std::nullopt : writeScript(text);
    if (!path) {
        fail(std::string("cannot write Orvane's KWin script to ") + g_get_user_runtime_dir());
        return;
    }
    m_scriptPath = *path;
    unloadLeftover(2);
}

void KWinScriptWindows::callKWin(const char* path, const char* interface, const char* method,
                                 GVariant* parameters, const GVariantType* replyType,
                                 std::function<void(GVariant* reply, GError* error)> done)
{
    using Done = std::function<void(GVariant*, GError*)>;
    g_dbus_connection_call(
        m_bus, kwinName, path, interface, method, parameters, replyType, G_DBUS_CALL_FLAGS_NONE,
        callTimeoutMs, m_cancellable,
        [](GObject* bus, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Done> then(static_cast<Done*>(data));
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
            // Cancelled: the object that asked is gone.
            if (!isCancelled(error))
                (*then)(reply, error);
            if (reply != nullptr)
                g_variant_unref(reply);
            g_clear_error(&error);
        },
        new Done(std::move(done)));
}

// An Orvane that crashed left its script loaded, and KWin refuses a second under the same name.
void KWinScriptWindows::unloadLeftover(int attemptsLeft)
{
    callKWin(scriptingPath, scriptingInterface, "unloadScript", g_variant_new("(s)", pluginName),
             G_VARIANT_TYPE("(b)"), [this, attemptsLeft](GVariant* reply, GError* error) {
                 if (reply != nullptr)
                     load(attemptsLeft);
                 // A KWin that is still starting has its name before its scripting interface.
                 else if (isMissingThere(error))
                     m_isWaitingForScripting = true;
                 else
                     fail("KWin does not offer scripting over D-Bus (" + messageOf(error) + ")");
             });
}

void KWinScriptWindows::load(int attemptsLeft)
{
    m_mayBeLoaded = true; // from the moment KWin may have it, until KWin says it has not
    callKWin(scriptingPath, scriptingInterface, "loadScript",
             g_variant_new("(ss)", m_scriptPath.c_str(), pluginName), G_VARIANT_TYPE("(i)"),
             [this, attemptsLeft](GVariant* reply, GError* error) {
                 if (reply == nullptr) {
                     m_mayBeLoaded = false;
                     fail("KWin did not load Orvane's script (" + messageOf(error) + ")");
                     return;
                 }
                 gint32 id = -1;
                 g_variant_get(reply, "(i)", &id);
                 m_mayBeLoaded = id >= 0;
                 if (id >= 0)
                     run(id, true);
                 // KWin unloads a script later than it answers, so the name may still be taken.
                 else if (attemptsLeft > 0)
                     unloadLeftover(attemptsLeft - 1);
                 else
                     fail(std::string("KWin keeps another script named ") + pluginName);
             });
}

// KWin answers `run` once the script has been evaluated, after what the script sent meanwhile,
// so a missing Hello then means the call reached another script: KWin numbers scripts by their
// count, and a number can be taken twice after an unload. start() runs every loaded script.
void KWinScriptWindows::run(int scriptId, bool isPlasma6Path)
{
    const std::string path = (isPlasma6Path ? "/Scripting/Script" : "/") + std::to_string(scriptId);
    callKWin(path.c_str(), scriptInterface, "run", nullptr, nullptr,
             [this, scriptId, isPlasma6Path](GVariant* reply, GError* error) {
                 // Plasma 6 puts a script at /Scripting/Script<id>, Plasma 5 at /<id>.
                 if (reply == nullptr && isPlasma6Path && isMissingThere(error))
                     run(scriptId, false);
                 else if (!m_hasHello)
                     startAll();
             });
}

void KWinScriptWindows::startAll()
{
    // Answered before the scripts run; tick() gives up when the script never reports.
    g_dbus_connection_call(m_bus, kwinName, scriptingPath, scriptingInterface, "start", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, nullptr,
                           nullptr);
}

void KWinScriptWindows::fail(std::string why)
{
    m_failure = std::move(why);
    if (!m_scriptPath.empty()) {
        g_unlink(m_scriptPath.c_str());
        m_scriptPath.clear();
    }
    notify();
}

void KWinScriptWindows::lose()
{
    if (!m_isConnected)
        return;
    m_isConnected = false;
    m_active.reset();
    notify();
}

void KWinScriptWindows::notify()
{
    m_isChanged = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_event.get(), &one, sizeof one);
}

bool KWinScriptWindows::takeEvents()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(m_event.get(), &count, sizeof count);
    return std::exchange(m_isChanged, false);
}

std::string KWinScriptWindows::whyNotAnswering() const
{
    if (!m_isConnected)
        return "KWin left the session bus";
    if (!m_failure.empty())
        return m_failure;
    if (m_isStalled)
        return "Orvane's KWin script stopped asking for requests (was it unloaded?)";
    return {};
}

std::optional<WindowId> KWinScriptWindows::activeWindow()
{
    return isAnswering() ? m_active : std::nullopt;
}

std::vector<WindowId> KWinScriptWindows::clientWindows()
{
    std::vector<WindowId> ids;
    if (!isAnswering())
        return ids;
    ids.reserve(m_windows.size());
    for (const auto& entry : m_windows)
        ids.push_back(entry.first);
    return ids;
}

WindowIdentity KWinScriptWindows::identity(WindowId window)
{
    const auto it = m_windows.find(window);
    return it != m_windows.end() ? it->second.identity : WindowIdentity{};
}

void KWinScriptWindows::iconify(WindowId window)
{
    queue("minimize", window);
}

void KWinScriptWindows::activate(WindowId window)
{
    queue("activate", window);
}

void KWinScriptWindows::queue(const char* verb, WindowId window)
{
    const auto it = m_windows.find(window);
    if (!isAnswering() || it == m_windows.end() || m_commands.size() >= 2 * maxQueuedCommands)
        return;
    m_commands.emplace_back(verb);
    m_commands.push_back(it->second.internalId);
    answerPolls();
}

// Only the newest request may carry commands: the script ignores answers to older ones.
void KWinScriptWindows::answerPolls()
{
    while (!m_polls.empty()) {
        const bool isNewest = m_polls.size() == 1;
        if (isNewest && m_commands.empty() && Clock::now() - m_pollSince < pollAnswerAfter)
            return;
        GVariantBuilder commands;
        g_variant_builder_init(&commands, G_VARIANT_TYPE("as"));
        if (isNewest) {
            for (const std::string& word : m_commands)
                g_variant_builder_add(&commands, "s", word.c_str());
            m_commands.clear();
        }
        g_dbus_method_invocation_return_value(m_polls.front(), g_variant_new("(as)", &commands));
        m_polls.erase(m_polls.begin());
        m_lastAnswer = Clock::now();
    }
}

void KWinScriptWindows::tick()
{
    if (!m_isConnected)
        return;
    answerPolls();
    const auto now = Clock::now();
    if (m_isWaitingForScripting && now < m_startDeadline) {
        m_isWaitingForScripting = false;
        unloadLeftover(2);
    } else if (m_isWaitingForScripting) {
        m_isWaitingForScripting = false;
        fail("KWin does not offer scripting over D-Bus");
    }
    if (!m_hasHello && m_failure.empty() && now > m_startDeadline)
        fail("KWin did not run Orvane's script (KWin's log may say why)");
    // An answered script asks again at once; one that does not was unloaded or hangs.
    if (m_hasSnapshot && !m_isStalled && m_polls.empty() && now - m_lastAnswer > pollMissingAfter) {
        m_isStalled = true;
        notify();
    }
}

void KWinScriptWindows::handle(const std::string& method, GVariant* parameters,
                               GDBusMethodInvocation* invocation)
{
    // Any client can call a unique name; only KWin speaks for the script.
    const gchar* sender = g_dbus_method_invocation_get_sender(invocation);
    if (!m_isConnected || sender == nullptr || m_kwinOwner != sender) {
        g_dbus_method_invocation_return_dbus_error(invocation,
                                                   "org.freedesktop.DBus.Error.AccessDenied",
                                                   "only KWin may report to Orvane");
        return;
    }
    if (method == "NextCommands") {
        m_polls.push_back(invocation);
        m_pollSince = Clock::now();
        if (m_isStalled) {
            m_isStalled = false;
            notify();
        }
        answerPolls();
        return;
    }
    const gchar* first = nullptr;
    if (method == "Hello") {
        reset();
    } else if (!m_hasHello) {
        // Reports from before this script's start belong to no snapshot; they are dropped.
    } else if (method == "WindowChanged") {
        const gchar* desktopFileName = nullptr;
        const gchar* resourceClass = nullptr;
        const gchar* resourceName = nullptr;
        g_variant_get(parameters, "(&s&s&s&s)", &first, &desktopFileName, &resourceClass,
                      &resourceName);
        WindowIdentity identity;
        identity.appId = bounded(desktopFileName);
        identity.wmClass = bounded(resourceClass);
        identity.wmInstance = bounded(resourceName);
        changeWindow(first, std::move(identity));
    } else if (method == "WindowRemoved") {
        g_variant_get(parameters, "(&s)", &first);
        removeWindow(first);
    } else if (method == "Activated") {
        g_variant_get(parameters, "(&s)", &first);
        activateReported(first);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

void KWinScriptWindows::reset()
{
    // A script (re)started: what an earlier one reported is gone with it.
    m_hasHello = true;
    m_hasSnapshot = false;
    m_isStalled = false;
    m_failure.clear();
    m_lastAnswer = Clock::now(); // its first poll follows the first reports
    m_windows.clear();
    m_ids.clear();
    m_active.reset();
    m_commands.clear();
    answerPolls();
    if (!m_scriptPath.empty()) {
        g_unlink(m_scriptPath.c_str()); // read by now: KWin reads the file before running it
        m_scriptPath.clear();
    }
    notify();
}

void KWinScriptWindows::changeWindow(const std::string& internalId, WindowIdentity identity)
{
    if (internalId.empty() || internalId.size() > maxIdLength)
        return;
    auto id = m_ids.find(internalId);
    if (id == m_ids.end()) {
        if (m_windows.size() >= maxWindows)
            return;
        id = m_ids.emplace(internalId, m_nextId++).first;
    }
    m_windows[id->second] = Window{internalId, std::move(identity)};
    notify();
}

void KWinScriptWindows::removeWindow(const std::string& internalId)
{
    const auto id = m_ids.find(internalId);
    if (id == m_ids.end())
        return;
    if (m_active == id->second)
        m_active.reset();
    m_windows.erase(id->second);
    m_ids.erase(id);
    notify();
}

void KWinScriptWindows::activateReported(const std::string& internalId)
{
    const auto id = m_ids.find(internalId);
    m_active = id != m_ids.end() ? std::optional(id->second) : std::nullopt;
    m_hasSnapshot = true;
    notify();
}

} // namespace orvane::platform
