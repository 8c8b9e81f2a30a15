// SPDX-License-Identifier: GPL-3.0-or-later
#include "GnomeShellWindows.h"

#include "platform/linux/UniqueFd.h"

#include <gio/gio.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace orvane::platform {

namespace {

using namespace std::chrono_literals;

constexpr const char* busName = "org.freedesktop.DBus";
constexpr const char* busPath = "/org/freedesktop/DBus";
constexpr const char* shellName = "org.gnome.Shell";
constexpr const char* shellPath = "/org/gnome/Shell";
constexpr const char* extensionsInterface = "org.gnome.Shell.Extensions";
constexpr const char* windowsPath = "/dev/orvane/Shell/Windows";
constexpr const char* windowsInterface = "dev.orvane.Shell.Windows";
constexpr const char* extensionUuid = "orvane@orvane.dev";
// GetState answers with the focused window's Shell id, then one (Shell id, application id, window
// class, window instance) tuple per window; applyState reads it in that order and takes a focus of
// 0 as no focus.
constexpr const char* stateType = "(ta(tsss))";

// What is kept of the Shell's answers; anything beyond is cut or left out, never trusted in full.
constexpr std::size_t maxWindows = 1024;
constexpr std::size_t maxTextBytes = 512; // an application id or window class
constexpr std::size_t maxErrorBytes = 300;
// When receive finds this many messages already queued, it drops the new one and marks the inbox
// overflowed, and takeEvents then asks for everything again instead of replaying what was lost.
constexpr std::size_t maxQueued = 256; // messages between two takeEvents()
// The waits on connecting: the source starts out knowing, or not at all.
constexpr int connectTimeoutMs = 2000;
// A question still unanswered after this is asked again when there is reason to.
constexpr auto answerTimeout = 5s;

// GNOME Shell's extension states (ExtensionUtils.ExtensionState).
constexpr int extensionEnabled = 1;
// Compared in whyNotAnswering; a state of 0, which applyExtensionInfo stores when the Shell gives
// none, is treated like extensionUninstalled.
constexpr int extensionError = 3;
constexpr int extensionOutOfDate = 4;
constexpr int extensionUninstalled = 99;

// Releases the one reference a VariantPtr holds: either a reply from g_dbus_connection_call_sync
// or a value taken out with "@" or g_variant_get_child_value, all of which hand over a reference.
struct VariantUnref {
    void operator()(GVariant* variant) const noexcept { g_variant_unref(variant); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// strnlen reads at most maxBytes + 1 bytes, which is enough to tell whether the text is too long.
// For example, with maxBytes 300 a 400-byte message is cut to 300 bytes, trimmed back to a
// character boundary, and given a three-byte ellipsis.
std::string boundedText(const char* text, std::size_t maxBytes)
{
    if (text == nullptr)
        return {};
    std::string result(text, ::strnlen(text, maxBytes + 1));
    if (result.size() > maxBytes) {
        result.resize(maxBytes);
        // Not in the middle of a UTF-8 sequence: drop continuation bytes, then the lead byte.
        while (!result.empty() && (static_cast<unsigned char>(result.back()) & 0xC0) == 0x80)
            result.pop_back();
        // The trailing continuation bytes are gone, so a non-ASCII byte left at the end is a lead
        // byte with nothing after it. Any multibyte character at the cut is therefore removed
        // whole.
        if (!result.empty() && (static_cast<unsigned char>(result.back()) & 0x80) != 0)
            result.pop_back();
        result += "…";
    }
    return result;
}

// An application id or window class: one that long is no name, so it counts as none.
std::string nameText(const char* text)
{
    // strnlen stops after 513 bytes, so a longer name is never scanned to its end; it becomes
    // empty rather than being cut.
    if (text == nullptr || ::strnlen(text, maxTextBytes + 1) > maxTextBytes)
        return {};
    return text;
}

std::string errorText(GError* error)
{
    if (error == nullptr)
        return {};
    // Removes the remote error name that GDBus puts in front of the message, leaving only the
    // readable text.
    g_dbus_error_strip_remote_error(error);
    return boundedText(error->message, maxErrorBytes);
}

// A call made while connecting, answered or failed within connectTimeoutMs.
VariantPtr callNow(GDBusConnection* connection, const char* destination, const char* path,
                   const char* interface, const char* method, GVariant* arguments,
                   const char* replyType, std::string* failure = nullptr)
{
    // Blocks the calling thread for up to connectTimeoutMs. A reply of a type other than replyType
    // also fails and yields null. NO_AUTO_START keeps the bus from launching a service for the
    // destination.
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, destination, path, interface, method, arguments, G_VARIANT_TYPE(replyType),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, connectTimeoutMs, nullptr, &error);
    // On success error is null, so *failure is set to empty; callers can use an empty text to mean
    // no error.
    if (failure != nullptr)
        *failure = errorText(error);
    g_clear_error(&error);
    return VariantPtr(reply);
}

std::string signalRule(const char* sender, const char* path, const char* interface,
                       const char* member, const char* arg0 = nullptr)
{
    // The result is a standard match rule. arg0 narrows it to signals whose first string argument
    // equals that value, for example NameOwnerChanged for org.gnome.Shell only.
    std::string rule = std::string("type='signal',sender='") + sender + "',path='" + path +
                       "',interface='" + interface + "',member='" + member + "'";
    if (arg0 != nullptr)
        rule += std::string(",arg0='") + arg0 + "'";
    return rule;
}

} // namespace

// A copy, made on the worker thread, of the fields handle and handleReply need, so the
// GDBusMessage itself is not kept. body holds its own reference.
struct GnomeShellWindows::Incoming {
    GDBusMessageType type = G_DBUS_MESSAGE_TYPE_INVALID;
    std::string sender;
    std::string path;
    std::string interface;
    std::string member;
    std::uint32_t replySerial = 0;
    VariantPtr body;
};

// Filled on GDBus's worker thread, emptied on the source's thread. It belongs to the connection
// (object data), so it stays as long as the filter that fills it can run.
struct GnomeShellWindows::Inbox {
    // This counts wake-ups. EFD_NONBLOCK lets the drain loop in takeEvents stop once the counter
    // is zero. If eventfd fails, wake is empty and connectTo gives up.
    UniqueFd wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    std::mutex mutex;
    std::vector<Incoming> messages;
    bool isOverflowed = false; // some were dropped: everything must be asked again

    // Adds 1 to the eventfd counter. Several wake-ups before one read add up, and one read clears
    // them all. A failed write is ignored because the descriptor stays readable while the counter
    // is non-zero.
    void wakeUp() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake.get(), &one, sizeof one);
    }
};

namespace {

// Runs on GDBus's worker thread for every message: keeps what the source may need and wakes it.
GDBusMessage* receive(GDBusConnection* /*connection*/, GDBusMessage* message, gboolean isIncoming,
                      gpointer data)
{
    // Every path returns the message unchanged, so GDBus goes on handling it. Only incoming
    // signals, returns and errors are copied; outgoing messages and incoming method calls are
    // passed over.
    const GDBusMessageType type = g_dbus_message_get_message_type(message);
    if (!isIncoming ||
        (type != G_DBUS_MESSAGE_TYPE_SIGNAL && type != G_DBUS_MESSAGE_TYPE_METHOD_RETURN &&
         type != G_DBUS_MESSAGE_TYPE_ERROR))
        return message;
    auto* inbox = static_cast<GnomeShellWindows::Inbox*>(data);
    // An exception from allocating the copy must not unwind into GDBus's C code. It is turned into
    // an overflow, which makes the source ask for everything again.
    try {
        GnomeShellWindows::Incoming incoming;
        incoming.type = type;
        const auto text = [](const char* value) { return std::string(value ? value : ""); };
        incoming.sender = text(g_dbus_message_get_sender(message));
        incoming.path = text(g_dbus_message_get_path(message));
        incoming.interface = text(g_dbus_message_get_interface(message));
        incoming.member = text(g_dbus_message_get_member(message));
        incoming.replySerial = g_dbus_message_get_reply_serial(message);
        if (GVariant* body = g_dbus_message_get_body(message))
            incoming.body.reset(g_variant_ref(body));
        // The copy is built before the lock is taken, so takeEvents waits only for the push
        // itself.
        const std::lock_guard lock(inbox->mutex);
        if (inbox->messages.size() < maxQueued)
            inbox->messages.push_back(std::move(incoming));
        else
            inbox->isOverflowed = true;
    } catch (...) {
        const std::lock_guard lock(inbox->mutex);
        inbox->isOverflowed = true;
    }
    // Wakes the source even when the message was dropped, so takeEvents runs and sees the
    // overflow.
    inbox->wakeUp();
    return message;
}

// Destroy notify for the connection's object data. It runs when the connection is finalized, after
// the filter can no longer be called.
void deleteInbox(gpointer inbox)
{
    delete static_cast<GnomeShellWindows::Inbox*>(inbox);
}

void onClosed(GDBusConnection* /*connection*/, gboolean /*isRemote*/, GError* /*error*/,
              gpointer inbox)
{
    // Makes eventFd readable, so whoever polls it calls in and finds through isConnected that the
    // connection is closed.
    static_cast<GnomeShellWindows::Inbox*>(inbox)->wakeUp();
}

bool hasBody(const GnomeShellWindows::Incoming& message, const char* type)
{
    return message.body && g_variant_is_of_type(message.body.get(), G_VARIANT_TYPE(type));
}

} // namespace

std::unique_ptr<GnomeShellWindows> GnomeShellWindows::connect()
{
    // Without a Wayland display, for example in an X11 session, no source is made.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland == nullptr || *wayland == '\0')
        return nullptr;
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    g_clear_error(&error);
    if (address == nullptr)
        return nullptr;
    auto windows = connectTo(address);
    g_free(address);
    return windows;
}

std::unique_ptr<GnomeShellWindows> GnomeShellWindows::connectTo(const std::string& address)
{
    // A connection of its own: GIO's shared one would end the process when the bus goes, and
    // the filter below sees every message of the connection it is on.
    GError* error = nullptr;
    // MESSAGE_BUS_CONNECTION performs the bus handshake, so the connection has its own unique name
    // before any call is made.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_clear_error(&error);
    if (connection == nullptr)
        return nullptr;
    // Drops the connection's only reference before any inbox or filter exists, and converts to a
    // null unique_ptr.
    const auto fail = [connection] {
        g_object_unref(connection);
        return nullptr;
    };
    const VariantPtr owner = callNow(connection, busName, busPath, busName, "GetNameOwner",
                                     g_variant_new("(s)", shellName), "(s)");
    const char* ownerName = nullptr;
    if (owner)
        g_variant_get(owner.get(), "(&s)", &ownerName);
    // Senders of signals and replies carry unique names (":1.42"), not well-known ones. Only a
    // unique owner is kept, because handle compares senders against it.
    if (ownerName == nullptr || !g_dbus_is_unique_name(ownerName))
        return fail(); // no GNOME Shell on this bus

    // Signals only from the Shell's name (the bus checks it; the source checks it again, since
    // anyone may send a signal straight to Orvane).
    const std::string rules[] = {
        signalRule(busName, busPath, busName, "NameOwnerChanged", shellName),
        signalRule(shellName, windowsPath, windowsInterface, "Changed"),
        signalRule(shellName, shellPath, extensionsInterface, "ExtensionStateChanged",
                   extensionUuid),
    };
    // Every rule must be accepted; one failure abandons the connection.
    for (const std::string& rule : rules) {
        if (!callNow(connection, busName, busPath, busName, "AddMatch",
                     g_variant_new("(s)", rule.c_str()), "()"))
            return fail();
    }

    // The inbox is handed to the connection as object data. The filter gets no destroy notify, so
    // only the connection frees the inbox.
    auto* inbox = new Inbox;
    if (!inbox->wake) {
        delete inbox;
        return fail();
    }
    g_object_set_data_full(G_OBJECT(connection), "orvane-inbox", inbox, deleteInbox);
    // From here the worker may fill the inbox, including with the reply to the GetState below.
    // That reply has no entry in m_pending, so handle later ignores it.
    g_dbus_connection_add_filter(connection, receive, inbox, nullptr);
    g_signal_connect(connection, "closed", G_CALLBACK(onClosed), inbox);

    std::unique_ptr<GnomeShellWindows> windows(new GnomeShellWindows(connection, inbox));
    windows->m_owner = ownerName;
    std::string failure;
    // Fetches the first state synchronously. If that fails, the error becomes whyNotAnswering's
    // reason and the extension's info is fetched to explain it further.
    if (const VariantPtr state = callNow(connection, ownerName, windowsPath, windowsInterface,
                                         "GetState", nullptr, stateType, &failure)) {
        windows->applyState(state.get());
    } else {
        windows->forgetWindows(failure);
        if (const VariantPtr info =
                callNow(connection, ownerName, shellPath, extensionsInterface, "GetExtensionInfo",
                        g_variant_new("(s)", extensionUuid), "(a{sv})")) {
            // Child 0 of the "(a{sv})" reply is the dictionary itself.
            VariantPtr dictionary(g_variant_get_child_value(info.get(), 0));
            windows->applyExtensionInfo(dictionary.get());
        }
    }
    // The setup above may have set m_isChanged; clearing it means the first takeEvents reports
    // only changes made after connecting.
    windows->m_isChanged = false;
    return windows;
}

GnomeShellWindows::GnomeShellWindows(GDBusConnection* connection, Inbox* inbox)
    : m_connection(connection), m_inbox(inbox)
{
}

GnomeShellWindows::~GnomeShellWindows()
{
    // The filter and the inbox go with the connection, once GDBus's worker is done with it.
    g_object_unref(m_connection);
}

int GnomeShellWindows::eventFd() const
{
    // Readable whenever messages are queued or the connection has closed.
    return m_inbox->wake.get();
}

bool GnomeShellWindows::isConnected() const
{
    return g_dbus_connection_is_closed(m_connection) == FALSE;
}

bool GnomeShellWindows::isAnswering() const
{
    return m_isAnswering;
}

bool GnomeShellWindows::needsExtension() const
{
    // The Shell is on the bus but GetState does not answer.
    return !m_isAnswering && !m_owner.empty();
}

std::string GnomeShellWindows::whyNotAnswering() const
{
    if (m_owner.empty())
        return "GNOME Shell is not on the session bus";
    const std::string extension =
        std::string("Orvane's GNOME Shell extension (") + extensionUuid + ")";
    // Any other state, positive or negative, reaches default.
    switch (m_extensionState) {
    case extensionEnabled:
        return extension + " is enabled but does not answer" +
               (m_whyNot.empty() ? "" : " (" + m_whyNot + ")");
    case extensionError:
        return extension + " failed in GNOME Shell" +
               (m_extensionError.empty() ? "" : ": " + m_extensionError);
    case extensionOutOfDate:
        return extension + " was not made for this version of GNOME Shell";
    // 0 is also the state before any extension info has arrived.
    case 0:
    case extensionUninstalled:
        return extension +
               " is not installed, or GNOME Shell has not seen it yet (it looks for extensions "
               "when the session starts)";
    default:
        return extension +
               " is not enabled: enable it in the Extensions application (or run "
               "\"gnome-extensions enable " +
               extensionUuid + "\") and Orvane follows the windows from then on";
    }
}

bool GnomeShellWindows::takeEvents()
{
    std::uint64_t count = 0;
    // The counter is drained before the messages are taken. A message queued after the swap below
    // writes again, so the next poll wakes for it and nothing is left stranded.
    while (::read(m_inbox->wake.get(), &count, sizeof count) == sizeof count) {
    }
    std::vector<Incoming> messages;
    bool isOverflowed = false;
    {
        const std::lock_guard lock(m_inbox->mutex);
        messages.swap(m_inbox->messages);
        isOverflowed = std::exchange(m_inbox->isOverflowed, false);
    }
    // Handled in arrival order. handle may send new questions, whose answers arrive through the
    // inbox on a later call.
    for (const Incoming& message : messages)
        handle(message);
    if (isOverflowed)
        askAfresh();
    // Reports whether anything visible changed since the last call, and clears the flag.
    return std::exchange(m_isChanged, false);
}

void GnomeShellWindows::handle(const Incoming& message)
{
    if (message.type != G_DBUS_MESSAGE_TYPE_SIGNAL) {
        // An answer counts only from whom the question went to.
        const auto pending = m_pending.find(message.replySerial);
        // The bus replies with its own well-known name as sender, which matches destination for
        // nameOwner questions. A reply with no entry here, such as one for an expired question or
        // for callNow, is dropped.
        if (pending == m_pending.end() || message.sender != pending->second.destination)
            return;
        // Copied because erase invalidates the reference.
        const Pending asked = pending->second;
        m_pending.erase(pending);
        handleReply(message, asked);
        return;
    }
    if (message.sender == busName && message.path == busPath && message.interface == busName &&
        message.member == "NameOwnerChanged" && hasBody(message, "(sss)")) {
        const char* name = nullptr;
        const char* newOwner = nullptr;
        // Arguments are (name, old owner, new owner); the null pointer skips the old owner. When
        // the name is released the new owner is empty, and setOwner then treats the Shell as gone.
        g_variant_get(message.body.get(), "(&s&s&s)", &name, nullptr, &newOwner);
        if (std::strcmp(name, shellName) == 0)
            setOwner(newOwner);
        return;
    }
    // Match rules filter only what the bus routes by rule. A signal sent directly to this
    // connection still arrives, so the sender is checked against the current unique owner.
    if (m_owner.empty() || message.sender != m_owner)
        return;
    if (message.path == windowsPath && message.interface == windowsInterface &&
        message.member == "Changed") {
        // The state itself is not in the signal; a fresh GetState fetches it.
        ask(Request::state);
    } else if (message.path == shellPath && message.interface == extensionsInterface &&
               message.member == "ExtensionStateChanged" && hasBody(message, "(sa{sv})")) {
        const char* uuid = nullptr;
        GVariant* info = nullptr;
        // "@" hands over a new reference, which owned releases on return.
        g_variant_get(message.body.get(), "(&s@a{sv})", &uuid, &info);
        const VariantPtr owned(info);
        if (std::strcmp(uuid, extensionUuid) != 0)
            return;
        applyExtensionInfo(info);
        // Enabling the extension may make GetState start to answer, so the state is asked for
        // again.
        ask(Request::state);
    }
}

void GnomeShellWindows::handleReply(const Incoming& message, const Pending& pending)
{
    // Anything but a method return here is an error reply.
    const bool isAnswer = message.type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN;
    switch (pending.request) {
    case Request::nameOwner:
        // A return with an unexpected body changes nothing.
        if (isAnswer && hasBody(message, "(s)")) {
            const char* owner = nullptr;
            g_variant_get(message.body.get(), "(&s)", &owner);
            setOwner(owner);
        } else if (!isAnswer) {
            setOwner({}); // org.freedesktop.DBus.Error.NameHasNoOwner
        }
        return;
    case Request::state:
        // An answer counts only while the Shell it came from still owns the name.
        if (pending.destination != m_owner)
            return;
        if (isAnswer && hasBody(message, stateType)) {
            applyState(message.body.get());
        } else {
            const char* why = nullptr;
            // By D-Bus convention an error reply's first argument is its message; without one the
            // reason is empty.
            if (hasBody(message, "(s)"))
                g_variant_get(message.body.get(), "(&s)", &why);
            forgetWindows(boundedText(why, maxErrorBytes));
            ask(Request::extensionInfo);
        }
        // A Changed signal arrived while this GetState was out, so this answer may already be old;
        // one more GetState catches up.
        if (std::exchange(m_isStateStale, false))
            ask(Request::state);
        return;
    case Request::extensionInfo:
        if (pending.destination == m_owner && isAnswer && hasBody(message, "(a{sv})")) {
            const VariantPtr info(g_variant_get_child_value(message.body.get(), 0));
            applyExtensionInfo(info.get());
        }
        return;
    }
}

void GnomeShellWindows::setOwner(const std::string& owner)
{
    // Any name that is not unique, including empty, counts as no owner.
    const std::string checked = g_dbus_is_unique_name(owner.c_str()) ? owner : std::string();
    // The same owner again, for example from askAfresh's GetNameOwner, keeps the windows and the
    // questions already out.
    if (checked == m_owner)
        return;
    // Another Shell (or none): what the last one said means nothing now.
    m_owner = checked;
    // Questions to the old Shell are dropped, so their late answers find no serial. A GetNameOwner
    // still out is kept.
    std::erase_if(m_pending,
                  [](const auto& entry) { return entry.second.request != Request::nameOwner; });
    m_isStateStale = false;
    m_extensionState = 0;
    m_extensionError.clear();
    forgetWindows(m_owner.empty() ? "GNOME Shell left the session bus" : "GNOME Shell restarted");
    // With no owner, both calls return without sending, because their destination is empty.
    ask(Request::state);
    ask(Request::extensionInfo);
}

void GnomeShellWindows::askAfresh()
{
    // Messages were dropped: whatever they said is asked again.
    ask(Request::nameOwner);
    ask(Request::state);
    ask(Request::extensionInfo);
}

// At most one question of each kind is out at a time. For example, a GetState sent at 0 s and a
// Changed at 2 s only mark the state stale. If no answer has come by 5 s, the next ask forgets the
// old serial and sends again.
void GnomeShellWindows::ask(Request request)
{
    const auto now = std::chrono::steady_clock::now();
    const auto outstanding = std::find_if(m_pending.begin(), m_pending.end(), [&](const auto& e) {
        return e.second.request == request;
    });
    if (outstanding != m_pending.end()) {
        if (now - outstanding->second.sentAt < answerTimeout) {
            // The answer on its way may predate what prompted this: ask again once it is here.
            if (request == Request::state)
                m_isStateStale = true;
            return;
        }
        m_pending.erase(outstanding); // lost: a late answer no longer counts
    }
    // GetNameOwner goes to the bus and the others go to the current owner; nothing is sent when
    // there is none.
    const std::string destination = request == Request::nameOwner ? busName : m_owner;
    if (destination.empty())
        return;
    GDBusMessage* message = nullptr;
    switch (request) {
    case Request::nameOwner:
        message = g_dbus_message_new_method_call(busName, busPath, busName, "GetNameOwner");
        g_dbus_message_set_body(message, g_variant_new("(s)", shellName));
        break;
    case Request::state:
        message = g_dbus_message_new_method_call(destination.c_str(), windowsPath, windowsInterface,
                                                 "GetState");
        break;
    case Request::extensionInfo:
        message = g_dbus_message_new_method_call(destination.c_str(), shellPath,
                                                 extensionsInterface, "GetExtensionInfo");
        g_dbus_message_set_body(message, g_variant_new("(s)", extensionUuid));
        break;
    }
    g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_AUTO_START);
    guint32 serial = 0;
    // Sending only queues the message for GDBus's worker: it never waits.
    if (g_dbus_connection_send_message(m_connection, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE,
                                       &serial, nullptr) != FALSE)
        m_pending[serial] = Pending{request, destination, now};
    g_object_unref(message);
}

// A Shell id seen before keeps its WindowId, so ids handed out stay valid across updates. For
// example, if Shell ids 7 and 9 were ids 1 and 2 and the new list has 9 and 12, then 9 stays 2, 12
// gets the next free id, and 7 goes.
void GnomeShellWindows::applyState(GVariant* state)
{
    guint64 focus = 0;
    GVariant* list = nullptr;
    g_variant_get(state, "(t@a(tsss))", &focus, &list);
    const VariantPtr ownedList(list);

    std::map<std::uint64_t, WindowId> known;
    for (const auto& [id, window] : m_windows)
        known.emplace(window.shellId, id);
    std::map<WindowId, Window> windows;
    std::map<std::uint64_t, WindowId> listed;
    // Windows past maxWindows are left out.
    const gsize count = std::min<gsize>(g_variant_n_children(list), maxWindows);
    for (gsize i = 0; i < count; ++i) {
        Window window;
        const char* appId = nullptr;
        const char* wmClass = nullptr;
        const char* wmInstance = nullptr;
        g_variant_get_child(list, i, "(t&s&s&s)", &window.shellId, &appId, &wmClass, &wmInstance);
        // Id 0 and repeated ids are skipped; the first entry for an id wins.
        if (window.shellId == 0 || listed.contains(window.shellId))
            continue;
        window.identity.appId = nameText(appId);
        window.identity.wmClass = nameText(wmClass);
        window.identity.wmInstance = nameText(wmInstance);
        WindowId id = 0;
        if (const auto old = known.find(window.shellId); old != known.end()) {
            id = old->second;
        } else {
            // The loop skips 0 and any id in use, so a wrapped counter never reuses a live id.
            do
                id = ++m_lastId;
            while (id == 0 || m_windows.contains(id) || windows.contains(id));
        }
        listed.emplace(window.shellId, id);
        windows.emplace(id, std::move(window));
    }
    std::optional<WindowId> newFocus;
    // The focus is kept only when it names a listed window.
    if (const auto it = listed.find(focus); focus != 0 && it != listed.end())
        newFocus = it->second;

    // Both maps are ordered by WindowId, so std::equal compares matching entries pair by pair. A
    // different count also counts as a change.
    const auto isSame = [](const auto& a, const auto& b) {
        return a.first == b.first && a.second.shellId == b.second.shellId &&
               a.second.identity.appId == b.second.identity.appId &&
               a.second.identity.wmClass == b.second.identity.wmClass &&
               a.second.identity.wmInstance == b.second.identity.wmInstance;
    };
    // A first answer after not answering is always a change, even with no windows.
    m_isChanged |=
        !m_isAnswering || newFocus != m_focus ||
        !std::equal(windows.begin(), windows.end(), m_windows.begin(), m_windows.end(), isSame);
    m_isAnswering = true;
    m_whyNot.clear();
    m_windows = std::move(windows);
    m_focus = newFocus;
}

void GnomeShellWindows::forgetWindows(std::string why)
{
    // A change is reported only when something visible differs. Two failed GetState calls with the
    // same error report the second as nothing new.
    m_isChanged |= m_isAnswering || m_focus || !m_windows.empty() || why != m_whyNot;
    m_isAnswering = false;
    m_whyNot = std::move(why);
    m_windows.clear();
    m_focus.reset();
}

void GnomeShellWindows::applyExtensionInfo(GVariant* info)
{
    // An empty dictionary: the Shell knows no such extension.
    double state = 0;
    const char* error = nullptr;
    // g_variant_lookup leaves state at 0 when the key is missing or not a double.
    g_variant_lookup(info, "state", "d", &state);
    g_variant_lookup(info, "error", "&s", &error);
    // Out-of-range values and NaN, for which both comparisons are false, become 0. A fractional
    // state is truncated, so 1.0 becomes enabled.
    const int newState = state >= 0 && state <= 1000 ? static_cast<int>(state) : 0;
    std::string newError = boundedText(error, maxErrorBytes);
    m_isChanged |= newState != m_extensionState || newError != m_extensionError;
    m_extensionState = newState;
    m_extensionError = std::move(newError);
}

std::optional<WindowId> GnomeShellWindows::activeWindow()
{
    return m_focus;
}

std::vector<WindowId> GnomeShellWindows::clientWindows()
{
    // Sorting by Shell id gives the Shell's order, whatever local ids the windows got.
    std::vector<std::pair<std::uint64_t, WindowId>> byAge;
    byAge.reserve(m_windows.size());
    for (const auto& [id, window] : m_windows)
        byAge.emplace_back(window.shellId, id); // the Shell's ids grow as windows come
    std::sort(byAge.begin(), byAge.end());
    std::vector<WindowId> ids;
    ids.reserve(byAge.size());
    for (const auto& entry : byAge)
        ids.push_back(entry.second);
    return ids;
}

WindowIdentity GnomeShellWindows::identity(WindowId window)
{
    const auto it = m_windows.find(window);
    // An unknown window gets an empty identity.
    return it != m_windows.end() ? it->second.identity : WindowIdentity{};
}

void GnomeShellWindows::callShell(const char* method, std::uint64_t shellId)
{
    if (m_owner.empty())
        return;
    GDBusMessage* message =
        g_dbus_message_new_method_call(m_owner.c_str(), windowsPath, windowsInterface, method);
    g_dbus_message_set_body(message, g_variant_new("(t)", static_cast<guint64>(shellId)));
    // No reply is expected, so nothing enters m_pending; the outcome is seen only through later
    // Changed signals.
    g_dbus_message_set_flags(message,
                             static_cast<GDBusMessageFlags>(G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED |
                                                            G_DBUS_MESSAGE_FLAGS_NO_AUTO_START));
    g_dbus_connection_send_message(m_connection, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                   nullptr);
    g_object_unref(message);
}

void GnomeShellWindows::iconify(WindowId window)
{
    // Only windows in the last state are acted on, and the Shell receives its own id for the
    // window, not the local one.
    if (const auto it = m_windows.find(window); it != m_windows.end())
        callShell("Minimize", it->second.shellId);
}

void GnomeShellWindows::activate(WindowId window)
{
    if (const auto it = m_windows.find(window); it != m_windows.end())
        callShell("Activate", it->second.shellId);
}

} // namespace orvane::platform
