// SPDX-License-Identifier: GPL-3.0-or-later
// What the views show of the attached keyboards. A taught row is one keyboard however many devices
// carry it (a laptop's keyboard, its "Video Bus", its hotkey device); a device of a few hotkeys
// that no taught row mentions is no keyboard of its own.
#include "CatalogueCodes.h"
#include "KeyboardSet.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orvane::platform {
namespace {

std::string idText(const DeviceId& device)
{
    std::array<char, 16> ids{};
    std::snprintf(ids.data(), ids.size(), "%04x:%04x:", device.vendor, device.product);
    return ids.data() + device.name;
}

// How well a device names a taught row, lowest best: a keyboard (F1-F12) before a device of a few
// hotkeys, then the one whose key comes first in the row.
std::pair<int, std::size_t> nameRank(const TaughtRow& row, const Keyboard& keyboard)
{
    const auto first = std::find_if(row.keys.begin(), row.keys.end(), [&keyboard](const auto& key) {
        return key && key->device == keyboard.device;
    });
    return {keyboard.hasFunctionRow ? 0 : 1, static_cast<std::size_t>(first - row.keys.begin())};
}

model::RowSource viewedSource(KeyboardRow::Source source)
{
    switch (source) {
    case KeyboardRow::Source::taught:
        return model::RowSource::taught;
    case KeyboardRow::Source::physmap:
        return model::RowSource::driver;
    case KeyboardRow::Source::hidUsages:
        return model::RowSource::keyPlaces;
    case KeyboardRow::Source::functionKeys:
        return model::RowSource::functionKeys;
    case KeyboardRow::Source::machine:
        break;
    }
    return model::RowSource::machine;
}

model::AttachedKeyboard taughtEntry(const Keyboard& keyboard, const TaughtRow& row)
{
    model::AttachedKeyboard entry{idText(keyboard.device),
                                  keyboard.device.name,
                                  model::RowSource::taught,
                                  keyboard.hasFn,
                                  {}};
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
        if (const auto& key = row.keys[i])
            entry.keys[i] = ownKey(key->code, key->isInstant);
        else
            entry.keys[i].isSilent = true;
    }
    return entry;
}

model::AttachedKeyboard ownEntry(const Keyboard& keyboard,
                                 const std::array<int, KeyboardRow::maxPositions>& machineCodes)
{
    const KeyboardRow::Source source = keyboard.row.source();
    model::AttachedKeyboard entry{
        idText(keyboard.device), keyboard.device.name, viewedSource(source), keyboard.hasFn, {}};
    const auto known = keyboard.row.codes();
    for (std::size_t i = 0; i < entry.keys.size(); ++i) {
        int code = keyboard.seenCodes[i];
        if (code < 0)
            code = known[i];
        if (code < 0 && source == KeyboardRow::Source::machine)
            code = machineCodes[i];
        entry.keys[i] = ownKey(code);
    }
    return entry;
}

} // namespace

RowsReport
KeyboardSet::rowsReport(const std::array<int, KeyboardRow::maxPositions>& machineCodes) const
{
    RowsReport report;
    std::vector<const TaughtRow*> taughtOf;           // the taught row behind each entry, if any
    std::vector<std::pair<int, std::size_t>> namedBy; // the rank of the device it is named after
    for (const auto& [id, keyboard] : m_keyboards) {
        const TaughtRow* taught = keyboard.row.source() == KeyboardRow::Source::taught
                                      ? newestRowOf(m_taught, keyboard.device)
                                      : nullptr;
        std::size_t index = report.attached.keyboards.size();
        if (taught != nullptr) {
            index = static_cast<std::size_t>(std::find(taughtOf.begin(), taughtOf.end(), taught) -
                                             taughtOf.begin());
        } else if (!keyboard.hasFunctionRow) {
            continue;
        }
        if (index == report.attached.keyboards.size()) {
            report.attached.keyboards.push_back(taught != nullptr
                                                    ? taughtEntry(keyboard, *taught)
                                                    : ownEntry(keyboard, machineCodes));
            report.devices.emplace_back();
            taughtOf.push_back(taught);
            namedBy.push_back(taught != nullptr ? nameRank(*taught, keyboard)
                                                : std::pair<int, std::size_t>{});
        }
        model::AttachedKeyboard& entry = report.attached.keyboards[index];
        // A taught row is named after its keyboard rather than a companion device.
        if (taught != nullptr && !report.devices[index].empty() &&
            nameRank(*taught, keyboard) < namedBy[index]) {
            entry.id = idText(keyboard.device);
            entry.name = keyboard.device.name;
            namedBy[index] = nameRank(*taught, keyboard);
        }
        report.devices[index].push_back(keyboard.device);
        entry.hasFn = entry.hasFn || keyboard.hasFn;
        if (m_front == id)
            report.attached.front = index;
    }
    if (!report.attached.front && !report.attached.keyboards.empty())
        report.attached.front = 0;
    return report;
}

} // namespace orvane::platform
