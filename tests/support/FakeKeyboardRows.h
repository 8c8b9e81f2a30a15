// SPDX-License-Identifier: GPL-3.0-or-later
// Attached keyboards the test sets, and a lesson the test plays; records what the views asked.
#pragma once

#include "model/KeyboardRows.h"

#include <string>
#include <vector>

namespace orvane::test {

class FakeKeyboardRows final : public model::KeyboardRows {
public:
    model::AttachedKeyboards current() const override { return attached; }
    model::Subject<model::AttachedKeyboards>& changes() override { return subject; }
    void startLesson(std::function<void(const model::RowLesson&)> onChange) override
    {
        ++lessonsStarted;
        onLesson = std::move(onChange);
    }
    void stopLesson() override
    {
        ++lessonsStopped;
        onLesson = nullptr;
    }
    std::optional<std::string> storeLesson() override
    {
        ++stores;
        return storeError;
    }
    std::optional<std::string> forget(const std::string& keyboardId) override
    {
        forgotten.push_back(keyboardId);
        return std::nullopt;
    }

    // What the platform would send.
    void attach(model::AttachedKeyboards keyboards)
    {
        attached = std::move(keyboards);
        subject.send(attached);
    }
    void play(const model::RowLesson& lesson)
    {
        if (onLesson)
            onLesson(lesson);
    }

    model::AttachedKeyboards attached;
    model::Subject<model::AttachedKeyboards> subject;
    std::function<void(const model::RowLesson&)> onLesson;
    int lessonsStarted = 0;
    int lessonsStopped = 0;
    int stores = 0;
    std::optional<std::string> storeError;
    std::vector<std::string> forgotten;
};

// A key the tests name by its evdev name, with its catalogue key if it has one.
inline model::OwnKey own(std::string code, std::optional<model::CustomKey> catalogue = {},
                         bool hasNoLongPress = false)
{
    return {std::move(code), catalogue, false, hasNoLongPress};
}

} // namespace orvane::test
