// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputAccess.h"

#include "platform/linux/UniqueFd.h"

#include <libevdev/libevdev.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>

namespace orvane::platform {

namespace {

// Reads the first line of the device's sysfs name file; if that file cannot be read, the name
// stays empty.
std::string sysfsName(const std::string& node)
{
    std::ifstream file("/sys/class/input/" + std::filesystem::path(node).filename().string() +
                       "/device/name");
    std::string name;
    std::getline(file, name);
    return name;
}

// Only a permission refusal counts as denied; other errors, such as a node that vanished, do not.
bool isDenied(int error) noexcept
{
    return error == EACCES || error == EPERM;
}

DeviceAccess surveyDevice(const std::string& node, const GrabPolicy& policy,
                          const TaughtRows& taught)
{
    DeviceAccess device;
    device.node = node;
    // Read-only and non-blocking, since the survey reads no events; UniqueFd closes the node on
    // every return.
    const UniqueFd fd(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        device.openError = errno;
        device.name = sysfsName(node);
        return device;
    }
    libevdev* evdev = nullptr;
    // When libevdev rejects the node, traits and decision stay empty, so the device never counts
    // as grabbable.
    if (libevdev_new_from_fd(fd.get(), &evdev) < 0) {
        device.isEvdev = false;
        device.name = sysfsName(node);
        return device;
    }
    device.traits = deviceTraits(evdev, node);
    device.name = device.traits->name;
    device.decision = decide(*device.traits, policy);
    // Only a keyboard Orvane would grab gets its row worked out.
    if (device.decision == GrabDecision::grab) {
        const KeyboardRow row = keyboardRow(evdev, fd.get(), node, taught);
        device.row = row.source();
        device.rowCodes = row.codes();
    }
    libevdev_free(evdev);
    return device;
}

} // namespace

InputAccessReport surveyInputAccess(const GrabPolicy& policy)
{
    InputAccessReport report;
    std::string ignored; // a damaged file: the rows found without it
    // A damaged taught-rows file is not an error here: the survey goes on with no taught rows.
    const TaughtRows taught = readTaughtRows(taughtRowsPath(), ignored).value_or(TaughtRows{});
    for (const auto& node : eventNodes()) {
        DeviceAccess device = surveyDevice(node, policy, taught);
        report.isAccessDenied = report.isAccessDenied || isDenied(device.openError);
        if (device.decision == GrabDecision::grab) {
            ++report.grabbable;
            // Traits are always set here, because a decision is only made from them.
            report.hasFnKey = report.hasFnKey || device.traits->hasFnKey;
        }
        report.devices.push_back(std::move(device));
    }
    const UniqueFd uinput(::open("/dev/uinput", O_WRONLY | O_CLOEXEC));
    // errno is taken at once, before anything else can overwrite it.
    report.uinputError = uinput ? 0 : errno;
    report.isAccessDenied = report.isAccessDenied || isDenied(report.uinputError);
    return report;
}

} // namespace orvane::platform
