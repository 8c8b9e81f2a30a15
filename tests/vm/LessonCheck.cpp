// SPDX-License-Identifier: GPL-3.0-or-later
// A PC laptop's row spread over three devices is taught through a running input backend: the keys
// go to the lesson and nowhere else, the twelve arrive whole (a slip stepped back, a key that
// sends nothing skipped, the brightness device's lack of a long press noticed), the stored row
// applies without a restart, the views see one keyboard where there were three, and forgetting
// the row gives the three back.
#include "LessonCheck.h"

#include "VmSupport.h"

#include "model/DefaultKeyMapping.h"
#include "platform/linux/input/InputBackend.h"
#include "platform/linux/input/MachineTopRow.h"
#include "platform/linux/system/LinuxKeyboardRows.h"

#include <linux/input.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace orvane::vmtest {
namespace {

using namespace std::chrono_literals;

// The views' thread is this one: queued tasks run when the check drains them.
class DrainedQueue final : public engine::MainQueue {
public:
    void async(std::function<void()> task) override
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    // Runs what came until `isDone` holds or `timeout` passes; whether it holds.
    bool drainUntil(const std::function<bool()>& isDone, std::chrono::milliseconds timeout)
    {
        for (auto waited = 0ms; waited < timeout; waited += 20ms) {
            std::vector<std::function<void()>> tasks;
            {
                const std::lock_guard lock(m_mutex);
                tasks.swap(m_tasks);
            }
            for (auto& task : tasks)
                task();
            if (isDone())
                return true;
            sleepFor(20ms);
        }
        return isDone();
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

class NoWorkspace final : public engine::Workspace {
public:
    std::optional<std::string> frontmostApplicationId() override { return std::nullopt; }
    std::optional<std::string> applicationIdAt(const std::string&) override { return std::nullopt; }
    bool hideRunningApplication(const std::string&) override { return false; }
    void openApplication(const std::string&, std::function<void(std::string)>) override {}
};

class ErrorLog final : public engine::Log {
public:
    void write(Level level, std::string_view category, std::string_view text) override
    {
        if (level == Level::error)
            std::printf("lesson backend: %.*s: %.*s\n", static_cast<int>(category.size()),
                        category.data(), static_cast<int>(text.size()), text.data());
    }
};

int failures = 0;

// The entries the views show for the three devices of the row (the VM's own keyboard is there
// too, apart from them).
std::vector<model::AttachedKeyboard> rowEntries(const model::KeyboardRows& rows)
{
    std::vector<model::AttachedKeyboard> entries;
    for (const auto& keyboard : rows.current().keyboards) {
        if (keyboard.name == "Orvane lesson laptop" || keyboard.name == "Video Bus" ||
            keyboard.name == "ThinkPad Extra Buttons")
            entries.push_back(keyboard);
    }
    return entries;
}

void check(bool isTrue, const std::string& what)
{
    if (!isTrue) {
        std::printf("FAIL lesson while running: %s\n", what.c_str());
        ++failures;
    }
}

void longPress(FakeKeyboard& device, int code)
{
    device.key(code, 1);
    for (int repeat = 0; repeat < 10; ++repeat) {
        sleepFor(50ms);
        device.key(code, 2);
    }
    device.key(code, 0);
}

} // namespace

int checkLessonWhileRunning()
{
    ::setenv("HOME", "/tmp/lesson-user", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    FakeKeyboard laptop("Orvane lesson laptop");
    FakeKeyboard video("Video Bus");
    FakeKeyboard extra("ThinkPad Extra Buttons");

    DrainedQueue main;
    NoWorkspace workspace;
    ErrorLog log;
    const model::TopRow topRow = platform::withLinuxTrackKeys(model::defaultTopRowKeys());
    platform::InputBackend::Options options;
    options.policy.includeVirtual = true; // the fake devices are uinput's
    platform::InputBackend backend(workspace, log, topRow, options);
    platform::LinuxKeyboardRows rows(backend, main);
    if (const std::error_code error = backend.start(model::defaultKeyMapping(topRow, {}), 0.2)) {
        check(false, "the backend does not start: " + error.message());
        return failures;
    }
    const std::string outputNode = findNodeNamed("Orvane virtual keyboard", 5000ms);
    Reader output(outputNode);
    for (FakeKeyboard* device : {&laptop, &video, &extra})
        check(waitUntilGrabbed(*device, output), "every device is grabbed");
    check(main.drainUntil([&rows] { return rowEntries(rows).size() == 3; }, 3000ms),
          "the views see three keyboards before teaching");

    std::optional<model::RowLesson> lesson;
    rows.startLesson([&lesson](const model::RowLesson& now) { lesson = now; });
    check(main.drainUntil([&lesson] { return lesson.has_value(); }, 2000ms), "the lesson starts");
    const LaptopRow row = laptopRow(laptop, video, extra);
    typeRow(row, laptop);
    check(main.drainUntil(
              [&lesson] { return lesson && lesson->state == model::RowLesson::State::complete; },
              3000ms),
          "the twelve keys complete the lesson");
    const auto leaked = output.keys(300ms);
    check(leaked.empty(), "no key of the lesson reaches the desktop, got " + describe(leaked));
    if (lesson && lesson->keys.size() == 12) {
        check(lesson->keys[3].key.code == "KEY_MICMUTE" &&
                  lesson->keys[3].device == "Orvane lesson laptop",
              "position 4 is the laptop's mic mute");
        check(lesson->keys[4].key.hasNoLongPress && !lesson->keys[3].key.hasNoLongPress,
              "the brightness device is marked: no long press");
        check(lesson->keys[8].key.isSilent, "the skipped key sends nothing");
    }
    check(!rows.storeLesson(), "the row is stored");
    check(main.drainUntil(
              [&rows] {
                  const auto now = rowEntries(rows);
                  return now.size() == 1 && now[0].isTaught() &&
                         now[0].name == "Orvane lesson laptop";
              },
              3000ms),
          "the views see the three devices as one taught keyboard");

    // Applied at once: long presses give the positions' function keys, short ones the keys' own.
    pressKey(laptop, KEY_MICMUTE, false);
    const auto shortPress = output.keys(1000ms, 2);
    check(shortPress == std::vector<KeyChange>{{KEY_MICMUTE, 1}, {KEY_MICMUTE, 0}},
          "a short press of mic mute gives mic mute, got " + describe(shortPress));
    for (const auto& [device, code, fkey] :
         {std::tuple{&laptop, KEY_MUTE, KEY_F1}, std::tuple{&extra, KEY_SWITCHVIDEOMODE, KEY_F7}}) {
        longPress(*device, code);
        auto keys = output.keys(1000ms, 2);
        std::erase_if(keys, [](const KeyChange& key) { return key.second == 2; });
        check(keys == std::vector<KeyChange>{{fkey, 1}, {fkey, 0}},
              "a long press right after teaching gives its function key, got " + describe(keys));
    }

    const auto taught = rowEntries(rows);
    check(!taught.empty() && !rows.forget(taught[0].id), "the row is forgotten");
    check(main.drainUntil([&rows] { return rowEntries(rows).size() == 3; }, 3000ms),
          "forgotten, the three devices are keyboards of their own again");
    backend.stop();
    backend.wait();
    return failures;
}

} // namespace orvane::vmtest
