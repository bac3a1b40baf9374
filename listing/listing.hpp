// SPDX-License-Identifier: MIT
#pragma once

// What countdown and countup share: reading the count, writing one term of
// the listing, and ending the run.

// Reads the count with one formatted int extraction from standard input.
// Leaves count as it was when the input holds nothing but white space. When
// reading fails, the count is unknown: count becomes 0, so that nothing is
// listed, and finish_listing reports the failure.
void read_count(int& count);

// False once a read from standard input has failed, as opposed to reaching
// the end of the input.
bool input_ok();

// Writes value and one space to standard output, buffered.
void write_term(int value);

// False once a write to standard output has failed; the listing stops there
// rather than formatting terms that can no longer be delivered.
bool output_ok();

// Delivers what is still buffered and returns the exit status: 0, or 1 after
// reporting a failed read or write as "PROGRAM: read error: REASON" or
// "PROGRAM: write error: REASON" on standard error.
int finish_listing(const char* program);
