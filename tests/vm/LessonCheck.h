// SPDX-License-Identifier: GPL-3.0-or-later
// Teaching a row while Orvane runs, as the preferences do it: through the input thread that holds
// the keyboards' grabs, stored and applied at once.
#pragma once

namespace orvane::vmtest {

// Prints a FAIL line per broken check; the number of them.
int checkLessonWhileRunning();

} // namespace orvane::vmtest
