// SPDX-License-Identifier: GPL-3.0-or-later
// Changing the file of taught top rows: read, changed in memory, replaced whole, in a folder only
// the user can read. A file that cannot be read or is damaged is left byte for byte: it may hold
// rows the user would miss.
#pragma once

#include "platform/linux/input/TaughtRows.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace orvane::platform {

// Applies `change` to the stored rows and writes them back when `change` returns true; the
// error, as a sentence's end ("... is damaged: ..."), when it cannot.
std::optional<std::string> changeTaughtRows(const std::filesystem::path& path,
                                            const std::function<bool(TaughtRows&)>& change);

} // namespace orvane::platform
