// A fresh directory under the host's temporary directory for tests on real
// files, removed afterwards. The same on every host.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace lumbrix::testing {

class ScratchDir {
 public:
  ScratchDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 names(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate = base / ("lumbrix-test-" + std::to_string(names()));
      if (std::filesystem::create_directory(candidate)) {
        // Its owner's alone, as a directory of temporary files should be.
        std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
        path_ = candidate.string();
        return;
      }
    }
    throw std::runtime_error("no scratch directory could be made");
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }

  // `relative` under the directory, as the host names it.
  std::string At(const std::string& relative) const {
    return (std::filesystem::path(path_) / std::filesystem::path(relative).make_preferred()).string();
  }
  // `relative` as the program would write it: a drive, backslashes, absolute.
  std::string Dos(const std::string& relative) const {
    std::string dos = At(relative);
    if (dos.size() < 2 || dos[1] != ':') dos = "C:" + dos;
    for (char& c : dos) c = c == '/' ? '\\' : c;
    return dos;
  }
  void Put(const std::string& relative, const std::string& content) const {
    std::ofstream(At(relative), std::ios::binary) << content;
  }
  std::string Get(const std::string& relative) const {
    std::ifstream in(At(relative), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

 private:
  std::string path_;
};

}  // namespace lumbrix::testing
