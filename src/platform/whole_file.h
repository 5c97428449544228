#pragma once
// Reading a whole file into memory as bytes.
#include <string>

namespace folium {

// The whole file; raises std::system_error naming the file when it cannot be opened.
std::string ReadWholeFile(const std::string& path);

}  // namespace folium
