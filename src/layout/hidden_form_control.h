#pragma once
// INPUT TYPE=HIDDEN: a name and value for submission, with no place on the page.
#include <string>

#include "layout/form_control_obj.h"

namespace folium {

class HiddenFormControlObj : public FormControlObj {
 public:
  using FormControlObj::FormControlObj;

  bool StandsInText() const override { return false; }
  bool SubmissionPairs(int index, std::u16string& pair) const override {
    if (index != 0) return false;
    pair = Pair(Value);
    return true;
  }
};

}  // namespace folium
