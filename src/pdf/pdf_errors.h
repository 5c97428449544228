#pragma once
// The exceptions of the PDF engine. Messages are short and name the failing operation
// ("AddPage", "GetPage", ...), so that a caller can tell the cause apart by its text.
#include <stdexcept>
#include <string>

namespace folium {

class EPdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value handed to the engine that it cannot use.
class EPdfInvalidValue : public EPdfError {
 public:
  using EPdfError::EPdfError;
};

// An operation called at a moment when it cannot run (no page yet, object registered twice).
class EPdfInvalidOperation : public EPdfError {
 public:
  using EPdfError::EPdfError;
};

// A memory stream that cannot get the memory it needs.
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Text that does not hold the value it should (a date that cannot be read back).
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace folium
