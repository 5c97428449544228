/*
 * Copies a file's bytes untranslated through a string stream into one string, and throws with
 * errno when opening fails.
 */
#include "platform/whole_file.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace folium {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::system_error(errno, std::generic_category(), "Can't read file: " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace folium
