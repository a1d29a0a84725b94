/*
 * ReadWholeFile returns a file's bytes unchanged and throws FileReadError, naming the path, when
 * it cannot. The fixture writes inputs into a temporary directory of its own.
 */
#include "platform/file/read_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ReadWholeFileTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the returned path is read.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  zrv::testing::TempDir temp_;
  // A reference into temp_; it is valid because temp_ is declared, and so built, first.
  const fs::path& dir_ = temp_.path();
};

TEST_F(ReadWholeFileTest, ReturnsEveryByte) {
  const std::string content("\x00\x01\xff image \n\r", 12);
  EXPECT_EQ(zrv::file::ReadWholeFile(Write("a.jpg", content)), content);
  EXPECT_EQ(zrv::file::ReadWholeFile(Write("empty.jpg", "")), "");
}

TEST_F(ReadWholeFileTest, ReadsStreamsWithoutAKnownSize) {
  // Files under /proc report a size of zero, so the read must go on until end of stream rather
  // than stop at the reported size.
  EXPECT_EQ(zrv::file::ReadWholeFile("/proc/self/comm").empty(), false);
}

TEST_F(ReadWholeFileTest, FailuresNameThePath) {
  const fs::path missing = dir_ / "missing.jpg";
  try {
    zrv::file::ReadWholeFile(missing);
    FAIL() << "no failure";
  } catch (const zrv::file::FileReadError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not find file '" + missing.string() + "'.");
  }
  // A directory fails as well, with the same error type.
  EXPECT_THROW(zrv::file::ReadWholeFile(dir_), zrv::file::FileReadError);
}

}  // namespace
