// SPDX-License-Identifier: GPL-3.0-or-later
// orvanectl toprow learn: the user presses the twelve top-row keys from left to right and every
// keyboard is listened to at once, so that a row spread over several devices (a laptop's keyboard,
// its "Video Bus", its vendor's hotkey device) is learned whole. The devices are grabbed while
// learning, so that the keys do nothing else meanwhile.
#include "TopRowLearning.h"

#include "platform/linux/UniqueFd.h"
#include "platform/linux/input/CatalogueCodes.h"
#include "platform/linux/input/DeviceSurvey.h"
#include "platform/linux/input/KeyboardRow.h"
#include "platform/linux/input/TopRowLesson.h"
#include "platform/linux/system/TaughtRowsFile.h"

#include <libevdev/libevdev.h>
#include <linux/input.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace orvane::ctl {

namespace {

using platform::DeviceId;
using platform::TaughtKey;

// One grabbed keyboard while learning. The owned descriptor keeps the device open, id tells the
// lesson which device a press came from, and node names the device in messages.
struct Listened {
    platform::UniqueFd fd;
    DeviceId id;
    std::string node;
};

// Asks the kernel for the current key state, one bit per key code, with KEY_CNT bits rounded up to
// whole bytes. A failing ioctl counts as no key held, so a device that cannot answer does not
// delay its grab.
bool anyKeyDown(int fd)
{
    std::array<unsigned char, (KEY_CNT + 7) / 8> bits{};
    if (::ioctl(fd, EVIOCGKEY(bits.size()), bits.data()) < 0)
        return false;
    // Any nonzero byte means at least one key is held.
    for (const unsigned char byte : bits) {
        if (byte != 0)
            return true;
    }
    return false;
}

// Calls `use(fd, evdev, node)` for every keyboard Orvane would grab; stops when it returns false.
template <typename Use> bool forEachKeyboard(const platform::GrabPolicy& policy, Use use)
{
    // Each node is opened read-only, non-blocking and close-on-exec. A node that cannot be opened,
    // or that libevdev cannot read, is skipped without a message.
    for (const std::string& node : platform::eventNodes()) {
        platform::UniqueFd fd(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        libevdev* evdev = nullptr;
        if (!fd || libevdev_new_from_fd(fd.get(), &evdev) < 0)
            continue;
        // Frees the libevdev at the end of this iteration, after use has returned, so use must not
        // keep the pointer. If use moves fd away, the moved-from handle is left empty here.
        const std::unique_ptr<libevdev, decltype(&libevdev_free)> owned(evdev, &libevdev_free);
        // use is called only for devices the policy would grab. Its false stops the walk and makes
        // the whole call return false; a finished walk returns true, even when no keyboard
        // matched.
        if (decide(platform::deviceTraits(evdev, node), policy) == platform::GrabDecision::grab &&
            !use(fd, evdev, node))
            return false;
    }
    return true;
}

// Every keyboard Orvane would grab, grabbed once none of its keys is held (the Enter that started
// this command must reach the terminal's side first).
std::optional<std::vector<Listened>> openKeyboards(const platform::GrabPolicy& policy)
{
    std::vector<Listened> listened;
    const bool isEvery =
        forEachKeyboard(policy, [&listened](platform::UniqueFd& fd, const libevdev* evdev,
                                            const std::string& node) {
            // Each device waits until none of its keys is held, checking every 20 ms, but for at
            // most 3 s; after that it is grabbed anyway.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (anyKeyDown(fd.get()) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // One failed grab aborts the whole opening. The devices already grabbed sit in
            // listened, which is dropped together with the nullopt result.
            if (::ioctl(fd.get(), EVIOCGRAB, 1) != 0) {
                std::cerr << "orvanectl toprow learn: cannot grab '" << libevdev_get_name(evdev)
                          << "' (" << node << "): " << std::strerror(errno)
                          << (errno == EBUSY ? "; another program holds it: quit Orvane first" : "")
                          << '\n';
                return false;
            }
            // The descriptor is moved into the entry, so it stays open after forEachKeyboard's
            // iteration ends.
            listened.push_back({std::move(fd), platform::deviceId(evdev), node});
            return true;
        });
    // nullopt means a grab failed and its message has already been printed. An empty vector means
    // no keyboard matched, which learnTopRow reports on its own.
    if (!isEvery)
        return std::nullopt;
    return listened;
}

// index is zero-based and is printed one-based: index 0 shows as "1:". A skipped position holds no
// key.
void printPosition(std::size_t index, const std::optional<TaughtKey>& key)
{
    std::cout << "  " << index + 1 << ": ";
    if (!key)
        std::cout << "skipped (sends nothing)\n";
    else
        std::cout << platform::evdevKeyName(key->code) << " from '" << key->device.name << "'\n";
}

// Reads presses until the row is whole; absent when the user cancelled.
std::optional<platform::TaughtRow> listen(std::vector<Listened>& devices)
{
    platform::TopRowLesson lesson;
    // fds runs parallel to devices. poll only wakes the loop; every device is then drained, not
    // only those whose revents are set.
    std::vector<pollfd> fds;
    fds.reserve(devices.size());
    for (const Listened& device : devices)
        fds.push_back({device.fd.get(), POLLIN, 0});
    while (!lesson.isComplete()) {
        // poll waits with no timeout. A signal interruption (EINTR) just loops again; any other
        // failure ends the lesson as if it had been cancelled.
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return std::nullopt;
        for (Listened& device : devices) {
            input_event event{};
            // What this device sent is read whole: the last key's release tells whether it has
            // a long press.
            while (::read(device.fd.get(), &event, sizeof event) ==
                   static_cast<ssize_t>(sizeof event)) {
                // Only key events feed the lesson; synchronisation and other event types are
                // passed over.
                if (event.type != EV_KEY)
                    continue;
                // The kernel's timestamp as one count of microseconds: 2 s and 500000 µs become
                // 2500000 µs. The lesson receives it so that it can compare press and release
                // times.
                const std::chrono::microseconds at =
                    std::chrono::seconds(event.input_event_sec) +
                    std::chrono::microseconds(event.input_event_usec);
                switch (lesson.take(device.id, event.code, event.value, at)) {
                case platform::TopRowLesson::Change::cancelled:
                    return std::nullopt;
                case platform::TopRowLesson::Change::removed:
                    // After a removal, keys().size() positions are left, so the one to press next
                    // is size()+1 counted from one: with three keys left it reads "back to 4".
                    std::cout << "  back to " << lesson.keys().size() + 1 << '\n';
                    break;
                case platform::TopRowLesson::Change::added:
                case platform::TopRowLesson::Change::skipped:
                    // Both added and skipped append an entry, so back() is the new entry and
                    // size()-1 is its zero-based index.
                    printPosition(lesson.keys().size() - 1, lesson.keys().back());
                    break;
                case platform::TopRowLesson::Change::markedInstant:
                    std::cout << "     (press and release come together: no long press)\n";
                    break;
                case platform::TopRowLesson::Change::none:
                    break;
                }
            }
        }
    }
    // The loop only exits once the lesson reports the row complete.
    return lesson.row();
}

} // namespace

// The stored file is read before any keyboard is grabbed, so a file that cannot be read fails the
// command without touching the devices; then the keyboards are grabbed, the row is listened for
// and the file is changed.
int learnTopRow(const platform::GrabPolicy& policy)
{
    const std::filesystem::path path = platform::taughtRowsPath();
    std::string error;
    const auto stored = platform::readTaughtRows(path, error);
    // Nothing is grabbed yet at this point, and the file is left untouched.
    if (!stored) {
        // Kept as it is: it may hold rows the user would miss.
        std::cerr << "orvanectl toprow learn: " << path.string() << " " << error
                  << "; move it away to teach again\n";
        return exitFailed;
    }
    // A grab failure has already been reported by openKeyboards, so it returns without a further
    // message.
    auto devices = openKeyboards(policy);
    if (!devices)
        return exitFailed;
    if (devices->empty()) {
        std::cerr << "orvanectl toprow learn: no keyboard found (see orvanectl doctor)\n";
        return exitFailed;
    }
    std::cout << "Press the twelve top-row keys from left to right, without fn.\n"
                 "Backspace steps back, Space skips a key that sends nothing, Escape cancels.\n"
              << std::flush;
    const auto row = listen(*devices);
    if (!row) {
        std::cout << "Cancelled; nothing stored.\n";
        return exitFailed;
    }
    // changeTaughtRows returns a message only when the change fails. The callback replaces the
    // rows with withRow's result for the learned row and returns true.
    if (const auto failed = platform::changeTaughtRows(path, [&row](platform::TaughtRows& rows) {
            rows = platform::withRow(std::move(rows), *row);
            return true;
        })) {
        std::cerr << "orvanectl toprow learn: " << *failed << '\n';
        return exitFailed;
    }
    std::cout << "Stored in " << path.string()
              << ". Orvane places these keys by it from its next start (or when the keyboard "
                 "comes again).\n";
    return exitOk;
}

// Drops every stored row that mentions any keyboard attached now that the policy would grab; rows
// naming only other keyboards stay. The devices are only opened to read their ids, not grabbed.
int forgetTopRows(const platform::GrabPolicy& policy)
{
    const std::filesystem::path path = platform::taughtRowsPath();
    std::string error;
    auto stored = platform::readTaughtRows(path, error);
    if (!stored) {
        std::cerr << "orvanectl toprow forget: " << path.string() << " " << error
                  << "; left as it is\n";
        return exitFailed;
    }
    std::vector<DeviceId> attached;
    // The walk's result is ignored, because this callback always returns true.
    forEachKeyboard(policy,
                    [&attached](platform::UniqueFd&, const libevdev* evdev, const std::string&) {
                        attached.push_back(platform::deviceId(evdev));
                        return true;
                    });
    // before counts the rows in the first read, and after starts equal to it. If the callback
    // never runs, after stays equal and the report says 0.
    const std::size_t before = stored->size();
    std::size_t after = before;
    if (const auto failed =
            platform::changeTaughtRows(path, [&attached, &after](platform::TaughtRows& rows) {
                std::erase_if(rows, [&attached](const platform::TaughtRow& row) {
                    return std::any_of(attached.begin(), attached.end(),
                                       [&row](const DeviceId& id) { return row.mentions(id); });
                });
                // Reports whether anything was erased by comparing with the count from the first
                // read. For example, with 3 stored rows of which 1 names an attached keyboard,
                // after becomes 2 and "Forgot 1" is printed.
                const bool isChanged = rows.size() != after;
                after = rows.size();
                return isChanged;
            })) {
        std::cerr << "orvanectl toprow forget: " << *failed << '\n';
        return exitFailed;
    }
    std::cout << "Forgot " << before - after << " taught row(s) of the keyboards attached now.\n";
    return exitOk;
}

} // namespace orvane::ctl
