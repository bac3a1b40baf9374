// SPDX-License-Identifier: MIT
// The long runs' checker must itself hold: it takes the listing in any
// split, and rejects any term changed, missing or extra; and so must the
// length the runs are held to.

#include "listing_stream.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

bool accepts(Order order, int count, const std::string& output, std::size_t chunk)
{
    ListingStream stream(order, count);
    for (std::size_t at = 0; at < output.size(); at += chunk) {
        stream.take(std::string_view(output).substr(at, chunk));
    }
    return stream.complete();
}

TEST(ListingStream, AcceptsTheListingInAnySplit)
{
    for (const Order order : {Order::descending, Order::ascending}) {
        for (const int count : {0, 1, 9, 10, 11, 99, 100, 1001, 123456}) {
            const std::string listing = expected_listing(order, count);
            for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
                EXPECT_TRUE(accepts(order, count, listing, chunk)) << count << " in chunks of " << chunk;
            }
        }
    }
}

TEST(ListingStream, RejectsAnyFault)
{
    for (const Order order : {Order::descending, Order::ascending}) {
        const std::string listing = expected_listing(order, 100000);
        std::string changed = listing;
        changed[changed.size() / 2] = changed[changed.size() / 2] == ' ' ? '0' : ' ';
        const std::string faults[] = {
            changed,
            listing.substr(0, listing.size() - 2), // a last term cut short
            listing.substr(0, listing.size() / 2), // stopped midway
            listing + (order == Order::descending ? "0 " : "100001 "),
            listing + "\n",
            " " + listing,
            "",
        };
        for (const auto& fault : faults) {
            EXPECT_FALSE(accepts(order, 100000, fault, 4096)) << "fault of size " << fault.size();
        }
    }
}

// The bound past which a run is stopped as overlong: too large, and an
// endless listing would run on.
TEST(ListingBytes, IsTheListingsLength)
{
    for (const int count : {-5, 0, 1, 9, 10, 99, 100, 1001, 123456}) {
        EXPECT_EQ(listing_bytes(count), expected_listing(Order::ascending, count).size()) << count;
    }
    EXPECT_EQ(listing_bytes(INT_MAX), 22511209016U);
}

TEST(ListingStream, KnowsItsFirstAndLastTerms)
{
    ListingStream down(Order::descending, 12);
    down.take(expected_listing(Order::descending, 12));
    EXPECT_EQ(down.first_term(), "12 ");
    EXPECT_EQ(down.last_term(), "1 ");
    EXPECT_EQ(down.terms(), 12);
    EXPECT_EQ(down.bytes(), 27);

    ListingStream up(Order::ascending, 12);
    up.take(expected_listing(Order::ascending, 12));
    EXPECT_EQ(up.first_term(), "1 ");
    EXPECT_EQ(up.last_term(), "12 ");
}

// What it reports is what came: neither a listing one term short nor one
// that starts wrong is described as the listing expected.
TEST(ListingStream, ReportsWhatCameNotWhatWasExpected)
{
    ListingStream one_short(Order::ascending, 12);
    one_short.take(expected_listing(Order::ascending, 11));
    EXPECT_TRUE(one_short.ok());
    EXPECT_FALSE(one_short.complete());
    EXPECT_EQ(one_short.terms(), 11);
    EXPECT_EQ(one_short.last_term(), "11 ");

    ListingStream wrong_start(Order::descending, 12);
    wrong_start.take(expected_listing(Order::descending, 11));
    EXPECT_FALSE(wrong_start.ok());
    EXPECT_EQ(wrong_start.terms(), 0);
    EXPECT_EQ(wrong_start.first_term(), "11 ");
}

} // namespace
