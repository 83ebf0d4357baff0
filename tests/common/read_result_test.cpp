/*
 * Checks that a read result tests true on success and false on a format error, and that the error
 * builders set status and message.
 */
#include "common/read_result.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(ReadResult, OnlySuccessIsTrue) {
    EXPECT_TRUE(ReadSucceeded());
    EXPECT_FALSE(FormatError("bad header"));
    EXPECT_EQ(FormatError("bad header").status, VELMO_ERR_FORMAT);
    EXPECT_EQ(NotFoundError("gone").message, "gone");
    EXPECT_EQ(NotFoundError("gone").status, VELMO_ERR_NOT_FOUND);
}

}  // namespace
}  // namespace velmo
