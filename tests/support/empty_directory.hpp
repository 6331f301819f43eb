// A test that runs in an empty directory of its own: every picture and font the code under
// test asks for is missing, so menus and screens are built without reaching GL.
#pragma once

#include <IL/il.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport {

class InEmptyDirectory : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sf_empty_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_EQ(chdir(directory_.c_str()), 0);
    ilInit();
  }
  void TearDown() override {
    ASSERT_EQ(chdir("/"), 0);
    rmdir(directory_.c_str());
  }

 private:
  std::string directory_;
};

// The same, with the console captured: the missing files' lines are not wanted.
class InEmptyDirectoryQuietly : public InEmptyDirectory {
 protected:
  void SetUp() override {
    InEmptyDirectory::SetUp();
    testing::internal::CaptureStdout();
  }
  void TearDown() override {
    testing::internal::GetCapturedStdout();
    InEmptyDirectory::TearDown();
  }
};

}  // namespace testsupport
