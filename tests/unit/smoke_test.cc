/*
 * Checks that a default request serializes to zero bytes.
 */
#include <gtest/gtest.h>

#include "zrv.pb.h"

TEST(GeneratedSchema, EmptyRequestEncodesToNothing) {
  zorvik::services::v1::LivenessDetectionRequest request;
  EXPECT_EQ(request.ByteSizeLong(), 0u);
}
