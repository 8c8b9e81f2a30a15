// SPDX-License-Identifier: GPL-3.0-or-later
// orvanectl doctor: which input devices Orvane finds, which it would grab and why, whether it can
// create its output keyboard, whether the fn column can fire, how to grant missing access, and
// whether a key bound to an application can hide it on this desktop.
#include "Commands.h"

#include "platform/linux/desktop/workspace/LinuxWorkspace.h"
#include "platform/linux/input/InputAccess.h"

#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

namespace orvane::ctl {

namespace {

// Prints one surveyed device: its node and quoted name, then exactly one of three endings: why it
// could not be opened, that it is not an evdev device, or its grab decision and, when one is
// known, where its top row comes from.
void printDevice(const platform::DeviceAccess& device)
{
    std::cout << "  " << device.node << "  '" << device.name << "'";
    // openError holds an errno value; a nonzero one means the node was never read, so none of the
    // other fields is consulted.
    if (device.openError != 0) {
        std::cout << "\n      cannot open: " << std::strerror(device.openError) << '\n';
        return;
    }
    // Without an evdev reading or a grab decision there is nothing to describe, so the line ends
    // here.
    if (!device.isEvdev || !device.decision) {
        std::cout << "\n      not an evdev device\n";
        return;
    }
    // The KEY_FN mark stays on the name line; the decision goes on its own indented line below it.
    std::cout << (device.traits->hasFnKey ? "  [reports KEY_FN]" : "") << "\n      "
              << platform::describe(*device.decision) << '\n';
    if (device.row)
        std::cout << "      top row: " << platform::describe(*device.row) << '\n';
}

// Fixed text, printed by doctorCommand when Orvane cannot run or when some access was denied.
void printAccessHelp()
{
    std::cout << "\nHow to grant access (either one):\n"
                 "  1. The udev rule Orvane ships gives the user at the seat access to /dev/uinput "
                 "and to keyboards:\n"
                 "       sudo cmake --install build/release   (installs 70-orvane.rules)\n"
                 "     or copy resources/linux/70-orvane.rules to /etc/udev/rules.d/, then\n"
                 "       sudo udevadm control --reload && sudo udevadm trigger\n"
                 "     and log out and in again.\n"
                 "  2. Or join the input group: sudo usermod -aG input $USER (log out and in).\n"
                 "     Members of that group can read every keystroke of every keyboard at any "
                 "time,\n     also of other users' sessions: prefer the rule.\n"
                 "  /dev/uinput missing: sudo modprobe uinput\n";
}

// Drops every message, so that the workspace probe's own logging does not mix into the doctor's
// output.
class QuietLog final : public engine::Log {
public:
    void write(Level /*level*/, std::string_view /*category*/, std::string_view /*text*/) override
    {
    }
};

void printApplications()
{
    // On KWin no workspace is built and nothing is asked of the desktop; a fixed answer is printed
    // instead.
    if (platform::isKWinSession()) {
        std::cout << "\nApplications: opened, brought forward and hidden through Orvane's KWin "
                     "script, which Orvane loads while it runs (not tried here: KWin keeps one "
                     "at a time)\n";
        return;
    }
    // Declared before the workspace it is handed to, so it is destroyed after it.
    QuietLog log;
    platform::LinuxWorkspace workspace(log);
    // The desktop answers within moments; one that does not is reported, not waited for.
    using namespace std::chrono_literals;
    // Polls every 20 ms until the answer leaves unknown or the slept time reaches 3 s, which is at
    // most 150 sleeps. Time spent inside appSwitching() is not counted, so the real wait can run a
    // little longer.
    for (auto waited = 0ms; workspace.appSwitching() == model::AppSwitching::unknown && waited < 3s;
         waited += 20ms)
        std::this_thread::sleep_for(20ms);
    std::cout << "\nApplications: ";
    // Every case returns; a value outside these four leaves only the "Applications: " prefix on
    // the line.
    switch (workspace.appSwitching()) {
    case model::AppSwitching::unknown:
        std::cout << "the desktop did not answer within 3 s; a key bound to an application "
                     "opens it\n";
        return;
    case model::AppSwitching::full:
        std::cout << "opened, brought forward and hidden (" << workspace.situation() << ")\n";
        return;
    case model::AppSwitching::needsGnomeExtension:
        std::cout << "opened and brought forward, not hidden: " << workspace.situation()
                  << "\n  (right after installing Orvane, log out and in first, so that GNOME "
                     "Shell sees the extension)\n";
        return;
    case model::AppSwitching::openOnly:
        std::cout << "opened, not hidden: " << workspace.situation() << '\n';
        return;
    }
}

} // namespace

// Every argument must be --include-virtual, and repeating it is harmless; any other argument
// prints the usage and returns exitUsage before anything is surveyed. Otherwise it returns exitOk
// when the report says Orvane can run and exitFailed when it cannot.
int doctorCommand(Args args)
{
    platform::GrabPolicy policy;
    for (const std::string_view arg : args) {
        if (arg != "--include-virtual") {
            std::cerr << "usage: orvanectl doctor [--include-virtual]\n";
            return exitUsage;
        }
        policy.includeVirtual = true;
    }

    // The survey runs once; every line printed afterwards reads from this one report.
    const platform::InputAccessReport report = platform::surveyInputAccess(policy);
    std::cout << "Input devices (" << report.devices.size() << "):\n";
    for (const auto& device : report.devices)
        printDevice(device);
    // With no devices the header reads "(0)" and this line stands in for the empty list.
    if (report.devices.empty())
        std::cout << "  none under /dev/input\n";

    // uinputError is an errno value; zero means the output keyboard could be created.
    std::cout << "\nOutput keyboard: /dev/uinput "
              << (report.uinputError == 0
                      ? "can be opened"
                      : std::string("cannot be opened: ") + std::strerror(report.uinputError))
              << '\n';

    std::cout << "Keyboards Orvane would grab: " << report.grabbable << '\n';
    // The fn warning is given only when some keyboard would be grabbed; with none, the fn column
    // is moot.
    if (report.grabbable > 0 && !report.hasFnKey)
        std::cout << "No keyboard reports KEY_FN: the fn column cannot fire (most PC keyboards "
                     "handle fn in their firmware and tell nobody).\n";

    printApplications();

    const bool canRun = report.canRun();
    // Help is also shown when Orvane can run but the report marks some access as denied.
    if (!canRun || report.isAccessDenied)
        printAccessHelp();
    std::cout << (canRun ? "\nOrvane can run.\n" : "\nOrvane cannot run yet.\n");
    return canRun ? exitOk : exitFailed;
}

} // namespace orvane::ctl
