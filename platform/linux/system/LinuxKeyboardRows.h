// SPDX-License-Identifier: GPL-3.0-or-later
// The attached keyboards' rows for the views, from the input thread's reports, and teaching a row
// through the input thread (which holds every keyboard's grab, so only it hears their keys).
// Stored rows apply at once: the input thread finds every keyboard's row again.
#pragma once

#include "platform/linux/input/InputBackend.h"

#include "engine/Platform.h"
#include "model/KeyboardRows.h"

#include <filesystem>
#include <memory>

namespace orvane::platform {

class LinuxKeyboardRows final : public model::KeyboardRows {
public:
    // `backend` and `main` outlive this; `main` runs its tasks on the views' thread.
    LinuxKeyboardRows(InputBackend& backend, engine::MainQueue& main,
                      std::filesystem::path taughtRows = taughtRowsPath());
    ~LinuxKeyboardRows() override;
    LinuxKeyboardRows(const LinuxKeyboardRows&) = delete;
    LinuxKeyboardRows& operator=(const LinuxKeyboardRows&) = delete;

    model::AttachedKeyboards current() const override;
    model::Subject<model::AttachedKeyboards>& changes() override;
    void startLesson(std::function<void(const model::RowLesson&)> onChange) override;
    void stopLesson() override;
    std::optional<std::string> storeLesson() override;
    std::optional<std::string> forget(const std::string& keyboardId) override;

    // What the views see of a lesson as the input thread holds it.
    static model::RowLesson describe(const TopRowLesson& lesson);

private:
    struct State; // shared with the tasks queued to the main thread, which may outlive this
    InputBackend& m_backend;
    engine::MainQueue& m_main;
    std::filesystem::path m_taughtRows;
    std::shared_ptr<State> m_state;
};

} // namespace orvane::platform
