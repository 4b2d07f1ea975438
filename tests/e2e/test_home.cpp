// The test homes: one private directory for the process, a directory in
// it for each test, each made when first asked for.
#include "test_home.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>

namespace {

class TTestHomes {
public:
  ~TTestHomes() {
    if (!root_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(root_, ignored);
    }
  }

  std::string For(const std::string& test) {
    const std::lock_guard lock(mutex_);
    if (root_.empty()) {
      // Short, under /tmp, as the other private directories of the harness.
      char pattern[] = "/tmp/bv-test-XXXXXX";
      if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("cannot make a private directory under /tmp");
      }
      root_ = pattern;
    }
    const std::string dir = root_ + "/" + test;
    if (!std::filesystem::exists(dir)) {
      for (const char* sub : {"/home/.config", "/home/.local/share", "/home/.cache", "/runtime"}) {
        std::filesystem::create_directories(dir + sub);
      }
      // As a desktop session's runtime directory is, and as Qt wants it.
      chmod((dir + "/runtime").c_str(), 0700);
    }
    return dir;
  }

private:
  std::mutex mutex_;
  std::string root_;
};

TTestHomes& Homes() {
  static TTestHomes homes;
  return homes;
}

} // namespace

std::string RunningTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) {
    return "outside-tests";
  }
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') {
      c = '_';
    }
  }
  return name;
}

std::string TestHomeDir() {
  return Homes().For(RunningTestName());
}

TEnvironment TestHomeEnvironment() {
  const std::string dir = TestHomeDir();
  const std::string home = dir + "/home";
  return {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
          "XDG_DATA_HOME=" + home + "/.local/share", "XDG_CACHE_HOME=" + home + "/.cache",
          "XDG_RUNTIME_DIR=" + dir + "/runtime"};
}
