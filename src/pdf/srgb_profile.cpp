/*
 * Builds an sRGB colour profile with Little CMS and hands out its bytes, made once and shared.
 */
#include "pdf/srgb_profile.h"

#include <lcms2.h>

#include <memory>

namespace folium {
namespace {

struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(static_cast<cmsHPROFILE>(p)); }
};

std::vector<uint8_t> BuildProfile() {
  std::unique_ptr<void, ProfileCloser> profile(cmsCreate_sRGBProfile());
  if (!profile) return {};
  // The colour engine builds version 4 profiles; PDF 1.4 readers know version 2.
  cmsSetProfileVersion(profile.get(), 2.1);
  cmsUInt32Number size = 0;
  // With no buffer the call only reports the size needed; the second call fills the bytes.
  if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
  std::vector<uint8_t> bytes(size);
  if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace

const std::vector<uint8_t>& SrgbIccProfile() {
  // Built on the first call, even with several threads; an empty result from a failure is kept
  // too.
  static const std::vector<uint8_t> profile = BuildProfile();
  return profile;
}

}  // namespace folium
