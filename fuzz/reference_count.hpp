// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The count that input must yield, written from the reading rules alone:
// white space skipped, an optional sign, decimal digits up to the first
// other byte, 0 when no digit follows, the nearer 32-bit limit when out of
// range, and start when the input is blank.
int reference_count(std::string_view input, int start);
