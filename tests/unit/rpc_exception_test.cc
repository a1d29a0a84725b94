/*
 * RpcException::what() must read Status(StatusCode="Name", Detail="d"). Known codes use PascalCase
 * names; codes without a name, such as 17 and -1, appear in signed decimal.
 */
#include "transport/rpc_exception.h"

#include <gtest/gtest.h>

namespace zrv::transport {
namespace {

TEST(RpcExceptionTest, TextNamesTheCodeAndQuotesTheDetail) {
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {{0, "OK"},           {1, "Cancelled"},          {3, "InvalidArgument"},
                        {4, "DeadlineExceeded"}, {8, "ResourceExhausted"}, {9, "FailedPrecondition"},
                        {11, "OutOfRange"},  {14, "Unavailable"},       {15, "DataLoss"},
                        {16, "Unauthenticated"}, {17, "17"},            {-1, "-1"}};
  for (const Case& test : cases) {
    const RpcException error(static_cast<StatusCode>(test.code), "d");
    EXPECT_EQ(error.what(), "Status(StatusCode=\"" + std::string(test.name) + "\", Detail=\"d\")");
  }
}

}  // namespace
}  // namespace zrv::transport
