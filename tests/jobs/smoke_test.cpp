#include <gtest/gtest.h>

#include "tests/support/media_fixtures.h"

TEST(Fixtures, FfmpegMakesDvdStream) {
  std::string path = vobrisk::test::DvdProgramStream({});
  EXPECT_FALSE(path.empty());
}
