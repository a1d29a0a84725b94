/*
 * PrintName turns an enumeration value into its schema name in PascalCase. Underscores are
 * dropped, each word is capitalised and the rest lower-cased, and digits are kept, so LEVEL_5
 * becomes Level5. The same holds for the gRPC health ServingStatus.
 */
#include "protocol/print_name.h"

#include <gtest/gtest.h>

#include "grpc/health/v1/health.pb.h"
#include "zrv.pb.h"

namespace {

using zorvik::services::v1::JobStatus;
using zorvik::services::v1::VelmarkResponse;
using ServingStatus = grpc::health::v1::HealthCheckResponse::ServingStatus;

TEST(PrintName, NamedValuesInPascalCase) {
  EXPECT_EQ(zrv::protocol::PrintName(zorvik::services::v1::SUCCEEDED), "Succeeded");
  EXPECT_EQ(zrv::protocol::PrintName(zorvik::services::v1::CANCELLED), "Cancelled");
  EXPECT_EQ(zrv::protocol::PrintName(VelmarkResponse::NOT_RECOGNIZED), "NotRecognized");
  EXPECT_EQ(zrv::protocol::PrintName(VelmarkResponse::LEVEL_5), "Level5");
  EXPECT_EQ(zrv::protocol::PrintName(grpc::health::v1::HealthCheckResponse::NOT_SERVING),
            "NotServing");
  EXPECT_EQ(zrv::protocol::PrintName(grpc::health::v1::HealthCheckResponse::SERVICE_UNKNOWN),
            "ServiceUnknown");
}

// Values with no name print as signed decimal, as in -1.
TEST(PrintName, UnnamedNumbersInDecimal) {
  EXPECT_EQ(zrv::protocol::PrintName(static_cast<JobStatus>(7)), "7");
  EXPECT_EQ(zrv::protocol::PrintName(static_cast<VelmarkResponse::AccuracyLevel>(-1)), "-1");
  EXPECT_EQ(zrv::protocol::PrintName(static_cast<ServingStatus>(9)), "9");
}

}  // namespace
