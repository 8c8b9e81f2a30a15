// SPDX-License-Identifier: GPL-3.0-or-later
// wayland-scanner's glue code for the foreign-toplevel protocol, built as C++ (Orvane has no C
// sources). The header comes first: its extern declarations give the interface tables external,
// C linkage, which a const definition alone would not have in C++.
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

// The generated definitions ask for hidden visibility, which GCC ignores (and says so) after the
// header's plain declarations; it would not matter in a static library anyway.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "wlr-foreign-toplevel-management-unstable-v1-protocol.c" // NOLINT(bugprone-suspicious-include)
#pragma GCC diagnostic pop
