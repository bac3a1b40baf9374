// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to read_count as standard input and compares the
// count with reference_count.

#include "listing.hpp"
#include "reference_count.hpp"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <streambuf>
#include <string_view>

namespace {

// Standard input's buffer, pointed at the fuzzer's bytes.
class InputBuffer : public std::streambuf {
public:
    explicit InputBuffer(std::string_view input)
    {
        // The get area is only read from; streambuf wants it non-const.
        char* begin = const_cast<char*>(input.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
        setg(begin, begin, std::next(begin, static_cast<std::ptrdiff_t>(input.size())));
    }
};

// Not a value any short input yields, so that a blank input that changed
// the count shows.
constexpr int start_value = -123456789;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer hands over bytes
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    InputBuffer buffer(input);
    std::streambuf* const standard_input = std::cin.rdbuf(&buffer);

    int count = start_value;
    read_count(count);
    std::cin.rdbuf(standard_input);

    const int expected = reference_count(input, start_value);
    if (count != expected) {
        std::cerr << "read_count gave " << count << " where " << expected << " was expected\n";
        __builtin_trap();
    }
    return 0;
}
