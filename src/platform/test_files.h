#pragma once
// Small files written and read back by tests.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace folium::test {

inline std::filesystem::path WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace folium::test
