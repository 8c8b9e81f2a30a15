// SPDX-License-Identifier: GPL-3.0-or-later
#include "VmSupport.h"

#include <linux/uhid.h>
#include <linux/uinput.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orvane::vmtest {

namespace {

// Formats errno into the message, so it must be called straight after the failing call, before
// anything else can change errno.
[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

void emit(int fd, int type, int code, int value)
{
    input_event event{};
    event.type = static_cast<__u16>(type);
    event.code = static_cast<__u16>(code);
    event.value = value;
    // A short or failed write throws, so a test does not go on as if the key had been sent.
    if (::write(fd, &event, sizeof event) != static_cast<ssize_t>(sizeof event))
        fail("write to the fake keyboard");
}

// Reads a sysfs id file such as id/vendor as hexadecimal, so a file holding "0004" gives 4. A
// missing or unreadable file gives 0xFFFFFFFF, which fails the comparisons in hasIds for any
// 16-bit id.
unsigned readHex(const std::string& path)
{
    std::ifstream file(path);
    unsigned value = 0;
    file >> std::hex >> value;
    return file ? value : 0xFFFFFFFF;
}

} // namespace

// Every capability bit is set before UI_DEV_SETUP and UI_DEV_CREATE, which fix them. The
// constructor then waits for the eventN node. EV_REP is never enabled, so the kernel adds no
// auto-repeat.
FakeKeyboard::FakeKeyboard(const char* name)
{
    m_fd = ::open("/dev/uinput", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        fail("open /dev/uinput");
    ::ioctl(m_fd, UI_SET_EVBIT, EV_KEY);
    ::ioctl(m_fd, UI_SET_EVBIT, EV_LED);
    ::ioctl(m_fd, UI_SET_LEDBIT, LED_CAPSL);
    ::ioctl(m_fd, UI_SET_LEDBIT, LED_NUML);
    ::ioctl(m_fd, UI_SET_LEDBIT, LED_COMPOSE);
    // In evdev numbering, KEY_ESC through KEY_F12 is one run of codes (1 to 88) holding digits,
    // letters, modifiers, Caps Lock and F1 to F12. Keys outside it are added one by one below.
    for (int code = KEY_ESC; code <= KEY_F12; ++code)
        ::ioctl(m_fd, UI_SET_KEYBIT, code);
    // The media, top-row and extra keys the tests send, including KEY_F24, the probe key that
    // waitUntilGrabbed writes.
    for (int code :
         {KEY_FN,           KEY_MUTE,       KEY_VOLUMEDOWN,      KEY_VOLUMEUP,  KEY_BRIGHTNESSDOWN,
          KEY_BRIGHTNESSUP, KEY_PLAYPAUSE,  KEY_PREVIOUSSONG,    KEY_NEXTSONG,  KEY_REWIND,
          KEY_FASTFORWARD,  KEY_KBDILLUMUP, KEY_KBDILLUMDOWN,    KEY_SCALE,     KEY_DASHBOARD,
          KEY_SEARCH,       KEY_LEFTMETA,   KEY_RIGHTMETA,       KEY_RIGHTCTRL, KEY_RIGHTALT,
          KEY_F24,          KEY_MICMUTE,    KEY_SWITCHVIDEOMODE, KEY_WLAN,      KEY_BLUETOOTH,
          KEY_KEYBOARD,     KEY_FAVORITES})
        ::ioctl(m_fd, UI_SET_KEYBIT, code);
    uinput_setup setup{};
    setup.id.bustype = BUS_USB;
    setup.id.vendor = 0x1d6b;
    setup.id.product = 0x0104;
    // snprintf cuts a long name to fit the fixed buffer and always terminates it.
    std::snprintf(setup.name, sizeof setup.name, "%s", name);
    if (::ioctl(m_fd, UI_DEV_SETUP, &setup) < 0 || ::ioctl(m_fd, UI_DEV_CREATE) < 0)
        fail("create the fake keyboard");
    // UI_GET_SYSNAME gives the device's sysfs name (inputN). Its folder under
    // /sys/devices/virtual/input holds the eventN child once the event handler has attached.
    char sysname[64] = {};
    if (::ioctl(m_fd, UI_GET_SYSNAME(sizeof sysname), sysname) < 0)
        fail("UI_GET_SYSNAME");
    const std::string dir = std::string("/sys/devices/virtual/input/") + sysname;
    // Up to 200 rounds of 5 ms, about one second, until both the sysfs entry and the /dev/input
    // file exist. The sysfs entry can come first, hence the access check.
    for (int tries = 0; tries < 200 && m_node.empty(); ++tries) {
        if (DIR* entries = ::opendir(dir.c_str())) {
            while (const dirent* entry = ::readdir(entries)) {
                if (std::strncmp(entry->d_name, "event", 5) == 0)
                    m_node = std::string("/dev/input/") + entry->d_name;
            }
            ::closedir(entries);
        }
        // A name whose /dev file is not there yet is cleared, so the loop goes on and the
        // constructor never keeps a node that cannot be opened.
        if (m_node.empty() || ::access(m_node.c_str(), F_OK) != 0) {
            m_node.clear();
            sleepFor(std::chrono::milliseconds(5));
        }
    }
    if (m_node.empty())
        fail("no event node for the fake keyboard");
}

FakeKeyboard::~FakeKeyboard()
{
    destroy();
}

void FakeKeyboard::key(int code, int value)
{
    // The SYN_REPORT closes the frame, so a Reader sees each call as one frame with one key
    // change.
    emit(m_fd, EV_KEY, code, value);
    emit(m_fd, EV_SYN, SYN_REPORT, 0);
}

void FakeKeyboard::raw(int type, int code, int value)
{
    // No SYN_REPORT follows. The caller writes one itself with raw(EV_SYN, SYN_REPORT, 0) to close
    // a frame holding several changes, or leaves the frame open.
    emit(m_fd, type, code, value);
}

void FakeKeyboard::destroy()
{
    // Setting m_fd to -1 below makes repeated calls do nothing, as well as the destructor after an
    // explicit call.
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, UI_DEV_DESTROY);
    ::close(m_fd);
    m_fd = -1;
}

namespace {

// Boot keyboard (modifiers, reserved byte, six keys), then fn as bit 0 of a byte of its own on
// Apple's vendor page (0xff, usage 3), which hid-apple reports as KEY_FN.
constexpr unsigned char uhidDescriptor[] = {
    0x05, 0x01, 0x09, 0x06, 0xa1, 0x01, 0x05, 0x07, 0x19, 0xe0, 0x29, 0xe7, 0x15, 0x00,
    0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01,
    0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x26, 0xff, 0x00, 0x05, 0x07, 0x19, 0x00, 0x2a,
    0xff, 0x00, 0x81, 0x00, 0x05, 0xff, 0x09, 0x03, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01,
    0x95, 0x01, 0x81, 0x02, 0x75, 0x07, 0x95, 0x01, 0x81, 0x01, 0xc0};

void sendUhid(int fd, const uhid_event& event)
{
    if (::write(fd, &event, sizeof event) != static_cast<ssize_t>(sizeof event))
        throw std::runtime_error(std::string("uhid write: ") + std::strerror(errno));
}

} // namespace

// UHID_CREATE2 hands the kernel the report descriptor and the ids, and the kernel picks the HID
// driver by those ids. Each round then answers the report requests the driver makes while binding,
// and looks for up to 20 ms for an event node with these ids. This goes on for at most 10 seconds;
// m_node stays empty if no node shows.
UhidKeyboard::UhidKeyboard(unsigned vendor, unsigned product, const std::string& name)
{
    // O_NONBLOCK is needed because answer() reads until nothing is pending, a point a blocking
    // read would never reach.
    m_fd = ::open("/dev/uhid", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        throw std::runtime_error(std::string("/dev/uhid: ") + std::strerror(errno));
    uhid_event create{};
    create.type = UHID_CREATE2;
    std::snprintf(reinterpret_cast<char*>(create.u.create2.name), sizeof create.u.create2.name,
                  "%s", name.c_str());
    std::memcpy(create.u.create2.rd_data, uhidDescriptor, sizeof uhidDescriptor);
    create.u.create2.rd_size = sizeof uhidDescriptor;
    create.u.create2.bus = BUS_USB;
    create.u.create2.vendor = vendor;
    create.u.create2.product = product;
    sendUhid(m_fd, create);
    // The driver binds asynchronously and may ask for reports meanwhile.
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (m_node.empty() && Clock::now() < until) {
        answer();
        // findNode matches on vendor and product only. The destructor's wait keeps one keyboard
        // from being mistaken for the next one made with the same ids.
        m_node = findNode(vendor, product, std::chrono::milliseconds(20));
    }
}

// After UHID_DESTROY, waits up to 5 s, in 10 ms steps, until the event node file is gone. With an
// empty m_node it does not wait.
UhidKeyboard::~UhidKeyboard()
{
    uhid_event destroy{};
    destroy.type = UHID_DESTROY;
    ::write(m_fd, &destroy, sizeof destroy);
    ::close(m_fd);
    // Gone from /dev/input before the next keyboard of the same ids is looked for.
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (!m_node.empty() && ::access(m_node.c_str(), F_OK) == 0 && Clock::now() < until)
        sleepFor(std::chrono::milliseconds(10));
}

// Builds the 9-byte report: byte 0 is modifiers, byte 1 is reserved, bytes 2 to 7 are key usages,
// and byte 8 holds fn in bit 0. Only the first key slot is used and no modifier is set. So
// report(4, true) sends {0,0,4,0,0,0,0,0,1}, and report(0, false) releases everything.
void UhidKeyboard::report(unsigned usage, bool fn)
{
    uhid_event input{};
    input.type = UHID_INPUT2;
    // The cast keeps only the low byte of usage.
    input.u.input2.data[2] = static_cast<unsigned char>(usage);
    input.u.input2.data[8] = fn ? 1 : 0;
    input.u.input2.size = 9;
    sendUhid(m_fd, input);
    // Answering right after each report keeps any request the driver sends in reaction from
    // waiting.
    answer();
}

// Drains every pending uhid event; only report requests get replies, and other event types are
// read and dropped. It returns once read fails, which on the non-blocking fd happens when the
// queue is empty.
void UhidKeyboard::answer()
{
    uhid_event event{};
    while (::read(m_fd, &event, sizeof event) > 0) {
        uhid_event reply{};
        if (event.type == UHID_GET_REPORT) {
            reply.type = UHID_GET_REPORT_REPLY;
            reply.u.get_report_reply.id = event.u.get_report.id;
            // GET_REPORT is answered with the error EIO and no data. The SET_REPORT reply below
            // keeps err at 0 from the zero initialisation, which reports success.
            reply.u.get_report_reply.err = EIO;
            sendUhid(m_fd, reply);
        } else if (event.type == UHID_SET_REPORT) {
            reply.type = UHID_SET_REPORT_REPLY;
            reply.u.set_report_reply.id = event.u.set_report.id;
            sendUhid(m_fd, reply);
        }
    }
}

Reader::Reader(const std::string& node, bool isWritable)
{
    m_fd = ::open(node.c_str(), (isWritable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        fail("open " + node);
}

Reader::~Reader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Reads without blocking and collects EV_KEY changes into m_partial until a SYN_REPORT closes a
// frame. Other event types, such as EV_MSC, are skipped. Changes collected when the deadline
// passes stay in m_partial and begin the frame of the next call.
std::vector<KeyChange> Reader::nextFrame(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        input_event event{};
        const ssize_t got = ::read(m_fd, &event, sizeof event);
        if (got == static_cast<ssize_t>(sizeof event)) {
            if (event.type == EV_KEY) {
                m_partial.emplace_back(event.code, event.value);
            } else if (event.type == EV_SYN && event.code == SYN_REPORT && !m_partial.empty()) {
                std::vector<KeyChange> frame;
                frame.swap(m_partial);
                return frame;
            }
            continue;
        }
        // ENODEV means the device was removed. isGone() then lets a test tell a vanished node from
        // a quiet one.
        if (got < 0 && errno == ENODEV) {
            m_isGone = true;
            return {};
        }
        // EAGAIN ends up here: poll waits for what is left of the deadline, then the loop reads
        // again.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return {};
        pollfd wait{m_fd, POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(left.count()));
    }
}

// Example with quiet 1000 ms and enough 2: a press frame arrives (count 1) and the next wait is
// still 1000 ms. The release frame makes count 2, so the next wait is 150 ms, and with nothing
// more both frames are returned about 150 ms later. With enough 0 every wait is quiet.
std::vector<std::vector<KeyChange>> Reader::frames(std::chrono::milliseconds quiet,
                                                   std::size_t enough)
{
    std::vector<std::vector<KeyChange>> all;
    std::size_t count = 0;
    for (;;) {
        // Once enough arrived, a short silence is enough to know nothing else follows.
        const auto wait = enough != 0 && count >= enough ? std::chrono::milliseconds(150) : quiet;
        auto frame = nextFrame(wait);
        if (frame.empty())
            return all;
        // count counts key changes, not frames, so a single frame with two changes reaches enough
        // 2 at once.
        count += frame.size();
        all.push_back(std::move(frame));
    }
}

std::vector<KeyChange> Reader::keys(std::chrono::milliseconds quiet, std::size_t enough)
{
    std::vector<KeyChange> flat;
    for (const auto& frame : frames(quiet, enough))
        flat.insert(flat.end(), frame.begin(), frame.end());
    return flat;
}

// EVIOCGKEY fills a bitmask of the keys pressed now, one bit per code, so code 30 is bit 6 of byte
// 3. The result is empty when the ioctl fails.
std::vector<int> Reader::heldKeys() const
{
    unsigned char bits[KEY_CNT / 8 + 1] = {};
    std::vector<int> held;
    if (::ioctl(m_fd, EVIOCGKEY(sizeof bits), bits) < 0)
        return held;
    for (int code = 0; code < KEY_CNT; ++code) {
        if ((bits[code / 8] & (1 << (code % 8))) != 0)
            held.push_back(code);
    }
    return held;
}

// The /dev/input node of the first event device whose sysfs folder `matches`, or empty.
template <typename Matches> std::string eventNodeWhere(Matches matches)
{
    // Each match overwrites found, so with several matches the one readdir lists last is returned.
    // The predicate gets the device folder with a trailing slash, so it can append "id/vendor" or
    // "name".
    std::string found;
    if (DIR* entries = ::opendir("/sys/class/input")) {
        while (const dirent* entry = ::readdir(entries)) {
            const std::string name = entry->d_name;
            if (name.rfind("event", 0) == 0 && matches("/sys/class/input/" + name + "/device/"))
                found = "/dev/input/" + name;
        }
        ::closedir(entries);
    }
    return found;
}

// Polls every 10 ms until a match whose /dev/input file also exists, and gives up with an empty
// string at the deadline. A zero timeout returns empty without looking.
template <typename Matches>
std::string waitForEventNode(Matches matches, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        std::string found = eventNodeWhere(matches);
        if (!found.empty() && ::access(found.c_str(), F_OK) == 0)
            return found;
        sleepFor(std::chrono::milliseconds(10));
    }
    return {};
}

auto hasIds(unsigned vendor, unsigned product)
{
    // The ids are captured by value, so the predicate stays valid after hasIds returns.
    return [vendor, product](const std::string& device) {
        return readHex(device + "id/vendor") == vendor && readHex(device + "id/product") == product;
    };
}

bool nodeExists(unsigned vendor, unsigned product)
{
    // Looks once, with no wait and no check that the /dev file exists.
    return !eventNodeWhere(hasIds(vendor, product)).empty();
}

std::string findNode(unsigned vendor, unsigned product, std::chrono::milliseconds timeout)
{
    return waitForEventNode(hasIds(vendor, product), timeout);
}

std::string findNodeNamed(const std::string& wanted, std::chrono::milliseconds timeout)
{
    return waitForEventNode(
        [&wanted](const std::string& device) {
            std::ifstream file(device + "name");
            std::string name;
            // Only the first line of the sysfs name file is compared, without its newline, and it
            // must match exactly.
            std::getline(file, name);
            return name == wanted;
        },
        timeout);
}

// Each attempt sends a fresh F24 press and release, then reads output until 200 ms pass quietly,
// or 150 ms once two key changes came. Only the release, F24 with value 0, counts. There are at
// most 100 attempts, so roughly 20 s pass before it gives up.
bool waitUntilGrabbed(FakeKeyboard& keyboard, Reader& output)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        keyboard.key(KEY_F24, 1);
        keyboard.key(KEY_F24, 0);
        const auto seen = output.keys(std::chrono::milliseconds(200), 2);
        if (std::find(seen.begin(), seen.end(), KeyChange{KEY_F24, 0}) != seen.end())
            return true;
    }
    return false;
}

namespace {

// For Call::read only read counts. For epollWait, epoll_wait (where the architecture has it),
// epoll_pwait and epoll_pwait2 all count.
bool isCall(SyscallHold::Call call, long number)
{
    if (call == SyscallHold::Call::read)
        return number == SYS_read;
#ifdef SYS_epoll_wait // not on every architecture
    if (number == SYS_epoll_wait)
        return true;
#endif
    return number == SYS_epoll_pwait || number == SYS_epoll_pwait2;
}

} // namespace

std::string threadName(const std::string& task)
{
    // The kernel keeps comm to 15 characters, so a longer thread name reads back cut short;
    // getline drops the trailing newline.
    std::ifstream comm(task + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// If several threads share the name, the last one visited wins. PTRACE_SEIZE attaches without
// stopping the thread. PTRACE_O_TRACESYSGOOD marks syscall stops as SIGTRAP | 0x80, so
// untilReturns can tell them from real SIGTRAPs. PTRACE_INTERRUPT then stops it; on failure
// release() detaches, and seized() reports false.
SyscallHold::SyscallHold(pid_t pid, const std::string& thread)
{
    pid_t tid = -1;
    forEachThread(pid, [&](const std::string& id, const std::string& task) {
        if (threadName(task) == thread)
            tid = static_cast<pid_t>(std::stoi(id));
    });
    int status = 0;
    if (tid <= 0 || ::ptrace(PTRACE_SEIZE, tid, nullptr, PTRACE_O_TRACESYSGOOD) != 0)
        return;
    m_tid = tid;
    if (::ptrace(PTRACE_INTERRUPT, m_tid, nullptr, nullptr) != 0 ||
        !waitForStop(status, std::chrono::seconds(2)))
        release();
}

SyscallHold::~SyscallHold()
{
    release();
}

// Polls waitpid with WNOHANG every 1 ms so the wait can end at the timeout; __WALL lets it wait
// for a thread that is not a child process. It fails when waitpid errors, or when the thread
// exited or was killed instead of stopping.
bool SyscallHold::waitForStop(int& status, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const pid_t got = ::waitpid(m_tid, &status, __WALL | WNOHANG);
        if (got == m_tid && WIFSTOPPED(status)) {
            m_isStopped = true;
            return true;
        }
        if (got < 0 || (got == m_tid && !WIFSTOPPED(status)) || Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Each round resumes the thread to its next syscall entry or exit and waits for it to stop again,
// within what is left of timeout. It returns true with the thread held at the exit of a matching
// call that returned more than 0, such as an epoll wait reporting one ready descriptor. A return
// of 0 or a negative error lets the thread run on. If the thread is not stopped, for example after
// a failed seize, the loop never runs and the result is false.
bool SyscallHold::untilReturns(Call call, const std::function<void()>& wake,
                               std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // With no wake function, a matching return counts from the start.
    bool isWoken = !wake;
    bool isInCall = false;
    int signal = 0;
    while (m_isStopped && Clock::now() < deadline) {
        m_isStopped = false;
        int status = 0;
        if (::ptrace(PTRACE_SYSCALL, m_tid, nullptr, signal) != 0 ||
            !waitForStop(status, std::chrono::duration_cast<std::chrono::milliseconds>(
                                     deadline - Clock::now())))
            return false;
        signal = 0;
        // Not a syscall stop, so it is either a signal-delivery stop or a ptrace event stop.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal for the thread goes on to it; ptrace's own stops carry nothing.
            if (status >> 16 == 0 && WSTOPSIG(status) != SIGTRAP)
                signal = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, m_tid, sizeof info, &info) <= 0)
            return false;
        // wake runs while the thread is held at the entry of the first matching call, so whatever
        // it does is already in place before that call blocks or returns. isInCall records whether
        // the next exit belongs to a matching call.
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            const auto number = static_cast<long>(info.entry.nr);
            isInCall = isCall(call, number);
            if (isInCall && !isWoken) {
                isWoken = true;
                wake();
            }
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && isInCall) {
            if (isWoken && info.exit.rval > 0)
                return true;
            isInCall = false;
        }
    }
    return false;
}

// PTRACE_DETACH needs a thread in a ptrace stop, so a running thread is interrupted first.
// Resetting the fields makes later calls, including the destructor's, do nothing.
void SyscallHold::release()
{
    if (m_tid <= 0)
        return;
    int status = 0;
    if (!m_isStopped && ::ptrace(PTRACE_INTERRUPT, m_tid, nullptr, nullptr) == 0)
        waitForStop(status, std::chrono::seconds(2));
    ::ptrace(PTRACE_DETACH, m_tid, nullptr, nullptr);
    m_tid = -1;
    m_isStopped = false;
}

// argv[0] must be a path, since execv does not search PATH. On failure the child prints the error
// and leaves through _exit(127), skipping the atexit handlers and stdio flushes it copied from the
// parent. The parent gets the child's pid, or -1 if fork failed.
pid_t spawn(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(args[0], args.data());
        std::perror("execv");
        ::_exit(127);
    }
    return pid;
}

// Polls every 10 ms; a child killed by SIGTERM (15) gives 143. After -1 the process is still
// running and not reaped, so waitExit can be called again.
int waitExit(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (Clock::now() >= deadline)
            return -1;
        sleepFor(std::chrono::milliseconds(10));
    }
}

void sleepFor(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

// Example: {{30,1},{30,0}} gives "[ 30:1 30:0 ]", and an empty list gives "[ ]".
std::string describe(const std::vector<KeyChange>& keys)
{
    std::ostringstream text;
    text << '[';
    for (const auto& [code, value] : keys)
        text << ' ' << code << ':' << value;
    text << " ]";
    return text.str();
}

// Press and release go out as two frames through key(); isInstant only drops the 40 ms hold. The
// 40 ms pause after the release keeps one press apart from the next.
void pressKey(FakeKeyboard& device, int code, bool isInstant)
{
    device.key(code, 1);
    if (!isInstant)
        sleepFor(std::chrono::milliseconds(40));
    device.key(code, 0);
    sleepFor(std::chrono::milliseconds(40));
}

// Slot 8 is std::nullopt, the key handled in the firmware. The two brightness keys are instant,
// and all others are held.
LaptopRow laptopRow(FakeKeyboard& keyboard, FakeKeyboard& videoBus, FakeKeyboard& hotkeys)
{
    return {{
        RowKey{&keyboard, KEY_MUTE, false},
        RowKey{&keyboard, KEY_VOLUMEDOWN, false},
        RowKey{&keyboard, KEY_VOLUMEUP, false},
        RowKey{&keyboard, KEY_MICMUTE, false},
        RowKey{&videoBus, KEY_BRIGHTNESSDOWN, true},
        RowKey{&videoBus, KEY_BRIGHTNESSUP, true},
        RowKey{&hotkeys, KEY_SWITCHVIDEOMODE, false},
        RowKey{&hotkeys, KEY_WLAN, false},
        std::nullopt,
        RowKey{&hotkeys, KEY_BLUETOOTH, false},
        RowKey{&hotkeys, KEY_KEYBOARD, false},
        RowKey{&hotkeys, KEY_FAVORITES, false},
    }};
}

// Before the third key, A and then Backspace are typed on keyboard, as the mistake and its
// correction. An empty slot is typed as Space on keyboard.
void typeRow(const LaptopRow& row, FakeKeyboard& keyboard)
{
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i == 2) {
            pressKey(keyboard, KEY_A, false);
            pressKey(keyboard, KEY_BACKSPACE, false);
        }
        if (row[i])
            pressKey(*row[i]->device, row[i]->code, row[i]->isInstant);
        else
            pressKey(keyboard, KEY_SPACE, false);
    }
}

} // namespace orvane::vmtest
