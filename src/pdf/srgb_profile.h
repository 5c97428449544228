#pragma once
// The ICC profile of the sRGB colour space (IEC 61966-2.1), the output condition of the
// archival files: version 2 of the profile format, which is the newest an archival PDF 1.4
// file may carry.
#include <cstdint>
#include <vector>

namespace folium {

inline constexpr const char* kSrgbConditionIdentifier = "sRGB IEC61966-2.1";

// The profile bytes, built once per process; empty when the colour engine cannot make it.
const std::vector<uint8_t>& SrgbIccProfile();

}  // namespace folium
