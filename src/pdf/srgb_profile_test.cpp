/*
 * Checks the sRGB profile twice: first by reading fixed header fields straight from the bytes,
 * then by letting Little CMS open those bytes and convert white, red and black to Lab.
 */
#include "pdf/srgb_profile.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>

namespace folium {
namespace {

// ICC numbers are stored most significant byte first, so bytes 00 00 02 0C give 524. The caller
// makes sure that four bytes exist at `at`.
uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

std::string Signature(const std::vector<uint8_t>& b, size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

TEST(SrgbProfile, IsAVersion2DisplayProfileOfRgb) {
  const std::vector<uint8_t>& p = SrgbIccProfile();
  // An ICC header is 128 bytes long; stopping here keeps the fixed offsets below inside the
  // vector.
  ASSERT_GE(p.size(), 128u);
  EXPECT_EQ(BigEndian32(p, 0), p.size());  // the header's own size field
  EXPECT_EQ(p[8], 2);                      // major version
  EXPECT_EQ(Signature(p, 12), "mntr");
  EXPECT_EQ(Signature(p, 16), "RGB ");
  EXPECT_EQ(Signature(p, 20), "XYZ ");
  EXPECT_EQ(Signature(p, 36), "acsp");
  EXPECT_EQ(&SrgbIccProfile(), &p);  // built once
}

// A colour engine reading it back finds sRGB: its white and primaries convert as sRGB's.
TEST(SrgbProfile, ConvertsAsSrgb) {
  const std::vector<uint8_t>& p = SrgbIccProfile();
  cmsHPROFILE read = cmsOpenProfileFromMem(p.data(), static_cast<cmsUInt32Number>(p.size()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(cmsGetColorSpace(read), cmsSigRgbData);
  // A null white point means D50, the white of the ICC connection space, so white comes out with a
  // and b near 0.
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM t = cmsCreateTransform(read, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_NE(t, nullptr);
  const uint8_t colours[][3] = {{255, 255, 255}, {255, 0, 0}, {0, 0, 0}};
  cmsCIELab out[3];
  cmsDoTransform(t, colours, out, 3);
  EXPECT_NEAR(out[0].L, 100, 0.5);
  EXPECT_NEAR(out[0].a, 0, 0.5);
  EXPECT_NEAR(out[1].L, 54.3, 1);  // sRGB red, D50 relative
  EXPECT_NEAR(out[1].a, 80.8, 2);
  EXPECT_NEAR(out[2].L, 0, 0.5);
  cmsDeleteTransform(t);
  cmsCloseProfile(lab);
  cmsCloseProfile(read);
}

}  // namespace
}  // namespace folium
