// A fresh directory under the Windows temporary directory for tests on real
// files, removed afterwards.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace lumbrix::testing {

class WindowsScratchDir {
 public:
  WindowsScratchDir() {
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
      const auto candidate = base / ("lumbrix-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                     std::to_string(::GetTickCount64()) + "-" + std::to_string(attempt));
      // False means the name is already there, so the loop goes on with the next attempt number;
      // other trouble throws at once.
      if (std::filesystem::create_directory(candidate)) {
        path_ = candidate.string();
        return;
      }
    }
    throw std::runtime_error("no scratch directory");
  }
  ~WindowsScratchDir() {
    // With an error code remove_all reports trouble without a filesystem_error, which would end
    // the program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the directory while the other object still uses it.
  WindowsScratchDir(const WindowsScratchDir&) = delete;
  WindowsScratchDir& operator=(const WindowsScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // `relative` under the directory, as a program path with backslashes.
  std::string At(const std::string& relative) const { return path_ + "\\" + relative; }

  void Put(const std::string& relative, const std::string& content) const {
    // Binary mode keeps "\r\n" as given, and the temporary stream closes at the end of the
    // statement, so the bytes are readable on return.
    std::ofstream(At(relative), std::ios::binary) << content;
  }
  std::string Get(const std::string& relative) const {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(At(relative), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

 private:
  std::string path_;
};

}  // namespace lumbrix::testing
