// SPDX-License-Identifier: GPL-3.0-or-later
#include "TaughtRowsFile.h"

#include "platform/linux/desktop/AtomicFile.h"

namespace orvane::platform {

std::optional<std::string> changeTaughtRows(const std::filesystem::path& path,
                                            const std::function<bool(TaughtRows&)>& change)
{
    std::string error;
    auto rows = readTaughtRows(path, error);
    if (!rows)
        return "cannot use " + path.string() + ": " + error +
               "; it is left as it is (move it away to teach again)";
    if (!change(*rows))
        return std::nullopt;
    std::error_code written = createPrivateDirectories(path.parent_path());
    if (!written)
        written = replaceFileAtomically(path, encodeTaughtRows(*rows));
    if (written)
        return "cannot write " + path.string() + ": " + written.message();
    return std::nullopt;
}

} // namespace orvane::platform
