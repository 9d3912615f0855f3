// A fresh directory under /tmp for tests on real files, removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace lumbrix::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumbrix-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }

  // `relative` as the program would write it: a drive, backslashes, absolute.
  std::string Dos(const std::string& relative) const {
    std::string dos = "C:" + path_ + "/" + relative;
    for (char& c : dos) c = c == '/' ? '\\' : c;
    return dos;
  }
  void Put(const std::string& relative, const std::string& content) const {
    std::ofstream(path_ + "/" + relative, std::ios::binary) << content;
  }
  std::string Get(const std::string& relative) const {
    std::ifstream in(path_ + "/" + relative, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

 private:
  std::string path_;
};

}  // namespace lumbrix::testing
