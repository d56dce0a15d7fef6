// A scratch folder of the running test's own: CTest runs tests as separate processes in
// parallel, so a fixed name under the temporary folder would be shared and torn down under
// another test's feet.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test {

inline std::filesystem::path scratch_dir(const std::string& tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "qmx-" + tag + "-" + std::to_string(::getpid());
  if (info != nullptr) name += std::string("-") + info->test_suite_name() + "." + info->name();
  return std::filesystem::temp_directory_path() / name;
}

}  // namespace test
