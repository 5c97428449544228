/*
 * Checks that equal box values share one stored set and that changing one holder does not reach
 * the others.
 */
#include "layout/shared_box_values.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

using P = PropIndex;

BoxValues WithMargin(int32_t margin) {
  BoxValues values;
  values[P::MarginLeft] = margin;
  return values;
}

TEST(SharedBoxValues, PoolHandsOutOneSetForEqualValues) {
  BoxValuesPool pool;
  const SharedBoxValues first = pool.Share(WithMargin(5));
  const SharedBoxValues second = pool.Share(WithMargin(5));
  const SharedBoxValues other = pool.Share(WithMargin(7));
  // Compares addresses, not contents: equal values must be the same object, or the pool would save
  // no memory.
  EXPECT_EQ(&static_cast<const BoxValues&>(first), &static_cast<const BoxValues&>(second));
  EXPECT_NE(&static_cast<const BoxValues&>(first), &static_cast<const BoxValues&>(other));
  EXPECT_EQ(other[P::MarginLeft], PropValue(7));
}

TEST(SharedBoxValues, SettingAValueLeavesTheOtherHoldersAlone) {
  BoxValuesPool pool;
  SharedBoxValues fieldset = pool.Share(WithMargin(5));
  const SharedBoxValues paragraph = pool.Share(WithMargin(5));
  const SharedBoxValues copy = fieldset;
  // Pool, paragraph and copy hold the same set at this point, so Set first makes a private
  // duplicate for fieldset and changes that one. The margin checked below shows the other values
  // were duplicated too.
  fieldset.Set(P::PaddingTop, 3);
  EXPECT_EQ(fieldset[P::PaddingTop], PropValue(3));
  EXPECT_EQ(fieldset[P::MarginLeft], PropValue(5));
  EXPECT_NE(paragraph[P::PaddingTop], PropValue(3));
  EXPECT_NE(copy[P::PaddingTop], PropValue(3));
  EXPECT_NE(pool.Share(WithMargin(5))[P::PaddingTop], PropValue(3)) << "the pool keeps the shared set";
}

}  // namespace
}  // namespace folium
