// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinuxKeyboardRows.h"

#include "TaughtRowsFile.h"

#include "platform/linux/input/CatalogueCodes.h"

#include <algorithm>

namespace orvane::platform {

// Main thread only.
struct LinuxKeyboardRows::State {
    // The last report is kept so that forget can map an entry's id back to the devices behind it.
    RowsReport report;
    model::Subject<model::AttachedKeyboards> changes;
    std::function<void(const model::RowLesson&)> onLesson;
    std::optional<TopRowLesson> lesson; // as last reported
    // Each start and stop bumps this number. A lesson report carrying an older number is ignored
    // once it reaches the main queue.
    std::uint64_t lessonNumber = 0;     // reports of an earlier lesson are dropped
};

LinuxKeyboardRows::LinuxKeyboardRows(InputBackend& backend, engine::MainQueue& main,
                                     std::filesystem::path taughtRows)
    : m_backend(backend), m_main(main), m_taughtRows(std::move(taughtRows)),
      m_state(std::make_shared<State>())
{
    // The callback copies the report into a task on the main queue. Through the weak pointer, that
    // task does nothing once this object is gone.
    m_backend.observeRows([&main, weak = std::weak_ptr(m_state)](const RowsReport& report) {
        main.async([weak, report] {
            // Subscribers hear only of reports whose keyboards or devices differ from the last
            // one.
            if (const auto state = weak.lock();
                state && !(state->report.attached == report.attached &&
                           state->report.devices == report.devices)) {
                state->report = report;
                state->changes.send(report.attached);
            }
        });
    });
}

LinuxKeyboardRows::~LinuxKeyboardRows()
{
    // The observer and any running lesson are detached from the backend before the state is
    // released.
    m_backend.observeRows(nullptr);
    m_backend.stopLesson();
}

model::AttachedKeyboards LinuxKeyboardRows::current() const
{
    return m_state->report.attached;
}

model::Subject<model::AttachedKeyboards>& LinuxKeyboardRows::changes()
{
    return m_state->changes;
}

model::RowLesson LinuxKeyboardRows::describe(const TopRowLesson& lesson)
{
    model::RowLesson described;
    for (const auto& key : lesson.keys()) {
        model::RowLesson::Key shown;
        if (key) {
            shown.key = ownKey(key->code, key->isInstant);
            shown.device = key->device.name;
        } else {
            shown.key.isSilent = true;
        }
        described.keys.push_back(std::move(shown));
    }
    // A lesson that is neither cancelled nor complete keeps RowLesson's default state.
    if (lesson.isCancelled())
        described.state = model::RowLesson::State::cancelled;
    else if (lesson.isComplete())
        described.state = model::RowLesson::State::complete;
    return described;
}

void LinuxKeyboardRows::startLesson(std::function<void(const model::RowLesson&)> onChange)
{
    m_state->onLesson = std::move(onChange);
    // Cleared so that storeLesson cannot store a row from an earlier lesson before this one
    // reports.
    m_state->lesson.reset();
    const std::uint64_t number = ++m_state->lessonNumber;
    m_backend.startLesson(
        [&main = m_main, weak = std::weak_ptr(m_state), number](const TopRowLesson& lesson) {
            main.async([weak, number, lesson] {
                const auto state = weak.lock();
                if (!state || state->lessonNumber != number)
                    return;
                state->lesson = lesson;
                if (state->onLesson)
                    state->onLesson(describe(lesson));
            });
        });
}

void LinuxKeyboardRows::stopLesson()
{
    ++m_state->lessonNumber;
    m_state->onLesson = nullptr;
    m_backend.stopLesson();
}

std::optional<std::string> LinuxKeyboardRows::storeLesson()
{
    // Only the last reported lesson is stored, and only once all twelve positions are filled.
    const auto row = m_state->lesson ? m_state->lesson->row() : std::nullopt;
    if (!row)
        return "the row is not complete";
    if (auto failed = changeTaughtRows(m_taughtRows, [&row](TaughtRows& rows) {
            rows = withRow(std::move(rows), *row);
            return true;
        }))
        return failed;
    // After the file is changed, the backend re-reads it so that each keyboard gets its row anew.
    m_backend.reloadRows();
    return std::nullopt;
}

std::optional<std::string> LinuxKeyboardRows::forget(const std::string& keyboardId)
{
    const auto& keyboards = m_state->report.attached.keyboards;
    const auto found =
        std::find_if(keyboards.begin(), keyboards.end(),
                     [&keyboardId](const auto& entry) { return entry.id == keyboardId; });
    // An id that is not in the last report is refused.
    if (found == keyboards.end())
        return "that keyboard is not attached any more";
    // report.devices runs parallel to the list of keyboards. The same index therefore gives every
    // device behind the entry, such as a laptop keyboard together with its hotkey devices.
    const auto& devices =
        m_state->report.devices[static_cast<std::size_t>(found - keyboards.begin())];
    if (auto failed = changeTaughtRows(m_taughtRows, [&devices](TaughtRows& rows) {
            // Every taught row that mentions any of those devices is erased. The lambda reports
            // whether at least one row was.
            return std::erase_if(rows, [&devices](const TaughtRow& row) {
                       return std::any_of(devices.begin(), devices.end(),
                                          [&row](const DeviceId& id) { return row.mentions(id); });
                   }) > 0;
        }))
        return failed;
    m_backend.reloadRows();
    return std::nullopt;
}

} // namespace orvane::platform
