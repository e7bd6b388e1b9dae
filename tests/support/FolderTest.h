// A fixture whose tests work in a scratch folder of their own.
#pragma once

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ScratchFolder.h"

namespace termulo_test {

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.Valid()); }

#if !defined(_WIN32)
  // Paths where an open to read finds no regular file: `missing`, which names nothing, a folder,
  // a FIFO and a device.
  void NoRegularFiles(std::string_view missing, std::vector<std::string>& paths) {
    ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.Path("sub"));
    paths = {folder.Path(missing), folder.Path("sub"), folder.Path("pipe"), "/dev/null"};
  }
#endif

  ScratchFolder folder;
};

}  // namespace termulo_test
