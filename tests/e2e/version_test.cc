/*
 * Checks that the binary runs with --version, exits zero and prints a version starting with the
 * expected prefix.
 */
#include <gtest/gtest.h>

#include "support/process.h"

TEST(Binary, Runs) {
  const auto result = zrv::testing::RunZrv({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out.rfind("1.0.1+", 0), 0u) << result.out;
}
