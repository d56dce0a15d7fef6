// The TFTP end of the copy commands: the transfer started when the dialog is
// answered, and the result lines and stored file once it reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmx {

// "[OK - N bytes]", a blank line and the copied-in line with the rate
// N × 1000 / 51; N × 1000 is taken in 128 bits, so any 64-bit size prints its
// true rate.
void print_copy_success(std::vector<std::string>& lines, uint64_t bytes);

// The decimal digits of a 128-bit count.
std::string u128_text(unsigned __int128 value);

}  // namespace qmx
