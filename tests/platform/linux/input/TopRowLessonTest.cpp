// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/input/TopRowLesson.h"

#include <gtest/gtest.h>
#include <linux/input.h>

#include <string>
#include <vector>

namespace orvane::platform {
namespace {

using namespace std::chrono_literals;
using Change = TopRowLesson::Change;

const DeviceId keyboard{0x0001, 0x0001, "AT Translated Set 2 keyboard"};
const DeviceId videoBus{0x0000, 0x0006, "Video Bus"};

struct Event {
    const DeviceId* device;
    int code;
    int value;
    std::chrono::microseconds at;
    Change expected;
};

// What each step of a lesson does to it: the keys left to right, stepping back, skipping, the
// marks of a device without a long press, and the keys that are no step at all.
TEST(TopRowLesson, EachEventChangesTheLessonAsTheUserMeantIt)
{
    TopRowLesson lesson;
    const std::vector<Event> events{
        {&keyboard, KEY_MUTE, 1, 0us, Change::added},
        {&keyboard, KEY_MUTE, 2, 30'000us, Change::none}, // a repeat
        {&keyboard, KEY_MUTE, 0, 60'000us, Change::none}, // held: it has a long press
        {&keyboard, KEY_LEFTSHIFT, 1, 70'000us, Change::none},
        {&keyboard, KEY_A, 1, 80'000us, Change::added},           // a slip ...
        {&keyboard, KEY_BACKSPACE, 1, 90'000us, Change::removed}, // ... stepped back
        {&keyboard, KEY_A, 0, 95'000us, Change::none},            // its late release marks nothing
        {&videoBus, KEY_BRIGHTNESSDOWN, 1, 100'000us, Change::added},
        {&videoBus, KEY_BRIGHTNESSDOWN, 0, 100'000us, Change::markedInstant},
        {&keyboard, KEY_SPACE, 1, 200'000us, Change::skipped},
        {&keyboard, KEY_SPACE, 0, 201'000us, Change::none}, // a skip is no key to mark
        {&keyboard, BTN_LEFT, 1, 210'000us, Change::none},
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        EXPECT_EQ(lesson.take(*e.device, e.code, e.value, e.at), e.expected) << "event " << i;
    }
    ASSERT_EQ(lesson.keys().size(), 3U);
    EXPECT_EQ(lesson.keys()[0], (TaughtKey{keyboard, KEY_MUTE, false}));
    EXPECT_EQ(lesson.keys()[1], (TaughtKey{videoBus, KEY_BRIGHTNESSDOWN, true}));
    EXPECT_FALSE(lesson.keys()[2].has_value());
    EXPECT_FALSE(lesson.row().has_value());
}

TEST(TopRowLesson, TwelveKeysMakeTheRowAndLaterPressesAreNotTaken)
{
    TopRowLesson lesson;
    for (int i = 0; i < 12; ++i)
        lesson.take(keyboard, KEY_F1 + i, 1, std::chrono::microseconds(i * 100'000));
    ASSERT_TRUE(lesson.isComplete());
    EXPECT_EQ(lesson.take(keyboard, KEY_F11, 1, 2s), Change::none);
    EXPECT_EQ(lesson.take(keyboard, KEY_BACKSPACE, 1, 2s), Change::none);
    const auto row = lesson.row();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->keys[11], (TaughtKey{keyboard, KEY_F1 + 11, false}));
    // The last key's release still tells whether it has a long press.
    EXPECT_EQ(lesson.take(keyboard, KEY_F1 + 11, 0, 1'100'000us + 5ms), Change::markedInstant);
}

TEST(TopRowLesson, EscapeCancelsAndNothingCountsAfterIt)
{
    TopRowLesson lesson;
    lesson.take(keyboard, KEY_MUTE, 1, 0us);
    EXPECT_EQ(lesson.take(keyboard, KEY_ESC, 1, 1ms), Change::cancelled);
    EXPECT_TRUE(lesson.isCancelled());
    EXPECT_EQ(lesson.take(keyboard, KEY_VOLUMEDOWN, 1, 2ms), Change::none);
    EXPECT_EQ(lesson.take(keyboard, -1, 1, 3ms), Change::none);
    EXPECT_FALSE(lesson.row().has_value());
}

} // namespace
} // namespace orvane::platform
