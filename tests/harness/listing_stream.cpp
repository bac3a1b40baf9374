// SPDX-License-Identifier: MIT
#include "listing_stream.hpp"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t block_size = 1 << 16;
// Ten digits, as in 2147483647, and the space after them.
constexpr std::size_t longest_term = 11;

} // namespace

ListingStream::ListingStream(Order order, int count)
    : order_(order), terms_left_(std::max(count, 0)), term_(longest_term + 1, ' ')
{
    // The first term: count for a descending listing, 1 for an ascending one.
    const std::string first = std::to_string(order == Order::descending ? std::max(count, 1) : 1);
    // The digits end just before the final space: 100 starts at index 8 of 12. Even ten digits
    // leave index 0 a space, where step's carry can stop.
    term_start_ = term_.size() - 1 - first.size();
    term_.replace(term_start_, first.size(), first);
    // A term is added only below block_size, so a block overshoots by less than one term and never
    // reallocates.
    block_.reserve(block_size + longest_term);
}

void ListingStream::step()
{
    std::size_t i = term_.size() - 2; // last digit
    if (order_ == Order::ascending) {
        // 99 becomes 00, and the carry stops at the space before it, which turns into the leading
        // 1 of 100.
        while (term_[i] == '9') {
            term_[i--] = '0';
        }
        if (i < term_start_) {
            term_[i] = '1';
            term_start_ = i;
        } else {
            ++term_[i];
        }
    } else {
        // 100 becomes 099, then drops its leading zero. A term of 0 would borrow from beyond its
        // digits, but refill takes no step after the last term, 1.
        while (term_[i] == '0') {
            term_[i--] = '9';
        }
        --term_[i];
        if (term_start_ < term_.size() - 2 && term_[term_start_] == '0') {
            ++term_start_;
        }
    }
}

void ListingStream::refill()
{
    block_.clear();
    while (terms_left_ > 0 && block_.size() < block_size) {
        block_.append(term_, term_start_);
        --terms_left_;
        if (terms_left_ > 0) {
            step();
        }
    }
    pending_ = block_;
}

bool ListingStream::take(std::string_view data)
{
    // Both ends are kept before the comparison, so they show what came even after a mismatch.
    head_ += data.substr(0, longest_term - std::min(longest_term, head_.size()));
    tail_ += data.substr(data.size() - std::min(data.size(), longest_term));
    tail_.erase(0, tail_.size() - std::min(tail_.size(), longest_term));
    bytes_ += static_cast<std::int64_t>(data.size());
    while (ok_ && !data.empty()) {
        if (pending_.empty()) {
            refill();
            if (pending_.empty()) {
                ok_ = false; // past the end of the listing
                break;
            }
        }
        const std::size_t n = std::min(data.size(), pending_.size());
        // A piece that differs anywhere adds none of its terms to the count.
        ok_ = std::memcmp(data.data(), pending_.data(), n) == 0;
        if (ok_) {
            // Each term that matched ends in its space.
            terms_ += std::ranges::count(data.substr(0, n), ' ');
        }
        data.remove_prefix(n);
        pending_.remove_prefix(n);
    }
    return ok_;
}

std::string ListingStream::first_term() const
{
    const std::size_t space = head_.find(' ');
    return space == std::string::npos ? head_ : head_.substr(0, space + 1);
}

std::string ListingStream::last_term() const
{
    // The search skips the final byte, so that "9 10 " gives "10 ".
    const std::size_t space = tail_.size() < 2 ? std::string::npos : tail_.rfind(' ', tail_.size() - 2);
    return space == std::string::npos ? tail_ : tail_.substr(space + 1);
}
