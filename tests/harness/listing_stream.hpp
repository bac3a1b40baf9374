// SPDX-License-Identifier: MIT
#pragma once

#include "programs.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// Checks a listing as it streams past, against terms stepped in place as
// decimal digits: it holds one term, not the listing, and keeps up with
// output at gigabytes a second.
class ListingStream {
public:
    ListingStream(Order order, int count);

    // Takes the next bytes of the output; false from the first byte that
    // differs from the listing, or that comes after its end.
    bool take(std::string_view data);

    // The whole listing has arrived, and nothing after it.
    [[nodiscard]] bool complete() const { return ok_ && terms_left_ == 0 && pending_.empty(); }
    [[nodiscard]] bool ok() const { return ok_; }
    // Of what was taken, not of what was expected:
    [[nodiscard]] std::int64_t bytes() const { return bytes_; }
    [[nodiscard]] std::int64_t terms() const { return terms_; } // matched whole
    [[nodiscard]] std::string first_term() const;
    [[nodiscard]] std::string last_term() const;

private:
    void refill();
    void step();

    Order order_ = Order::descending;
    std::int64_t terms_left_ = 0;
    std::string term_; // digits and a space, right-aligned
    std::size_t term_start_ = 0;
    std::string block_;
    std::string_view pending_; // what block_ still expects
    bool ok_ = true;
    std::int64_t bytes_ = 0;
    std::int64_t terms_ = 0;
    std::string head_; // the first bytes taken, as long as the longest term
    std::string tail_; // the last bytes taken, as long as the longest term
};
