// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inside KWin (Plasma 5.27 and 6): tells Orvane which windows there are and which one is
// active, and carries out Orvane's requests to minimise or activate one. KWinScriptWindows loads
// it and puts a line before it that defines `orvane` (its unique bus name, object path and
// interface), so that the reports reach only the Orvane that loaded it.

const isPlasma6 = typeof workspace.windowList === "function";
const maxText = 256;
const maxCommandWords = 1024;

function windows()
{
    return isPlasma6 ? workspace.windowList() : workspace.clientList();
}

function activeWindow()
{
    return isPlasma6 ? workspace.activeWindow : workspace.activeClient;
}

function activate(window)
{
    window.minimized = false;
    if (isPlasma6)
        workspace.activeWindow = window;
    else
        workspace.activeClient = window;
}

function send(method, a, b, c, d)
{
    // callDBus drops trailing undefined arguments, so each method gets exactly its own.
    callDBus(orvane.service, orvane.path, orvane.iface, method, a, b, c, d);
}

// Plasma 5 hands resourceClass and resourceName over as QByteArray (an ArrayBuffer here).
function text(value)
{
    if (value === null || value === undefined)
        return "";
    if (value instanceof ArrayBuffer) {
        const bytes = new Uint8Array(value, 0, Math.min(value.byteLength, maxText));
        let result = "";
        for (let i = 0; i < bytes.length; ++i)
            result += String.fromCharCode(bytes[i]);
        return result;
    }
    return String(value).slice(0, maxText);
}

function idOf(window)
{
    return window ? String(window.internalId) : "";
}

// What a user sees as an application's window: no panels, pop-ups or windows kept off the task
// manager.
function isTracked(window)
{
    return window && ((window.normalWindow && !window.skipTaskbar) || window.dialog);
}

function report(window)
{
    if (isTracked(window))
        send("WindowChanged", idOf(window), text(window.desktopFileName),
             text(window.resourceClass), text(window.resourceName));
}

function reportActive(window)
{
    // KWin activates a new window before it announces it, so it is described here first.
    report(window);
    send("Activated", isTracked(window) ? idOf(window) : "");
}

function watch(window)
{
    // A client may name its application only after the window is mapped.
    window.desktopFileNameChanged.connect(function () { report(window); });
    report(window);
}

function find(id)
{
    const list = windows();
    for (let i = 0; i < list.length; ++i) {
        if (idOf(list[i]) === id)
            return list[i];
    }
    return null;
}

function perform(commands)
{
    // A string list arrives as a list-like object rather than an Array.
    if (!commands || typeof commands.length !== "number")
        return;
    // Pairs of verb and window id, in the order Orvane asked for them.
    const count = Math.min(commands.length, maxCommandWords);
    for (let i = 0; i + 1 < count; i += 2) {
        const window = find(String(commands[i + 1]));
        if (!isTracked(window))
            continue;
        if (commands[i] === "minimize")
            window.minimized = true;
        else if (commands[i] === "activate")
            activate(window);
    }
}

// A script cannot be called over D-Bus, so it asks Orvane for its next requests and Orvane answers
// when it has some (or with none before D-Bus would time the call out). KWin drops a callback
// whose call failed, so a timer starts a new request when an answer is long overdue; an answer
// to an older request is then ignored, which Orvane knows and never sends requests to.
let pollSerial = 0;
let pollStarted = 0;
const overdueMs = 40000;

function poll()
{
    const serial = ++pollSerial;
    pollStarted = Date.now();
    callDBus(orvane.service, orvane.path, orvane.iface, "NextCommands", function (commands) {
        if (serial !== pollSerial)
            return;
        perform(commands);
        poll();
    });
}

const watchdog = new QTimer();
watchdog.interval = 10000;
watchdog.timeout.connect(function () {
    if (Date.now() - pollStarted > overdueMs)
        poll();
});

send("Hello", isPlasma6 ? "windowList" : "clientList");
const initial = windows();
for (let i = 0; i < initial.length; ++i)
    watch(initial[i]);
reportActive(activeWindow());

(isPlasma6 ? workspace.windowAdded : workspace.clientAdded).connect(watch);
(isPlasma6 ? workspace.windowRemoved : workspace.clientRemoved).connect(function (window) {
    send("WindowRemoved", idOf(window));
});
(isPlasma6 ? workspace.windowActivated : workspace.clientActivated).connect(reportActive);

poll();
watchdog.start();
