// The test homes: one private directory for the process, a directory in
// it for each test, each made when first asked for.
#include "test_home.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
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
      char pattern[] = "/tmp/bv-test-XXXXXX";
      if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("cannot make a private directory under /tmp");
      }
      root_ = pattern;
    }
    const auto known = dirs_.find(test);
    if (known != dirs_.end()) {
      return known->second;
    }
    const std::string dir = root_ + "/" + std::to_string(dirs_.size() + 1);
    for (const char* sub : {"/home/.config", "/home/.local/share", "/home/.cache", "/runtime"}) {
      std::filesystem::create_directories(dir + sub);
    }
    // As a desktop session's runtime directory is, and as Qt wants it.
    chmod((dir + "/runtime").c_str(), 0700);
    std::ofstream(dir + "/test") << test << "\n";
    dirs_.emplace(test, dir);
    return dir;
  }

private:
  std::mutex mutex_;
  std::string root_;
  // Each test's directory, by the test's name.
  std::map<std::string, std::string> dirs_;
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
