// SPDX-License-Identifier: GPL-3.0-or-later
// Made-up attached keyboards for the preview (no keyboard is read): a PC laptop whose row was
// taught over its three devices, and an Apple keyboard; a lesson halfway through, for the
// teaching dialog's pictures.
#pragma once

#include "model/KeyboardRows.h"

namespace orvane::preview {

class PreviewKeyboards final : public model::KeyboardRows {
public:
    PreviewKeyboards();
    model::AttachedKeyboards current() const override { return m_attached; }
    model::Subject<model::AttachedKeyboards>& changes() override { return m_changes; }
    void startLesson(std::function<void(const model::RowLesson&)> onChange) override;
    void stopLesson() override {}
    std::optional<std::string> storeLesson() override { return std::nullopt; }
    std::optional<std::string> forget(const std::string&) override { return std::nullopt; }

private:
    model::AttachedKeyboards m_attached;
    model::Subject<model::AttachedKeyboards> m_changes;
};

} // namespace orvane::preview
