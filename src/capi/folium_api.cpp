// The C functions of libfolium: each one catches everything, so that no C++ exception
// reaches a C caller, and keeps the message of its failure for folium_last_error.
#include <folium/folium.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "capi/library_conversion.h"
#include "capi/option_list.h"

// C callers see only a pointer to this, so members can be added without changing the ABI.
struct folium_options {
  folium::OptionList list;
  folium_progress_fn progress = nullptr;
  void* progressData = nullptr;
};

namespace {

// One message per thread, so a failure on one thread does not overwrite the text another is
// reading.
thread_local std::string lastError;

// If the message cannot be stored, an empty one replaces the old text, which would belong to a
// different failure.
folium_status Fail(folium_status status, std::string message) {
  try {
    lastError = std::move(message);
  } catch (...) {
    lastError.clear();
  }
  return status;
}

folium_status Done() {
  lastError.clear();
  return FOLIUM_OK;
}

folium_status StatusOf(const folium::ConversionOutcome& outcome) {
  if (outcome.status == folium::ConversionStatus::ok) return Done();
  // The cast carries the number over unchanged, so ConversionStatus has to keep the same values as
  // folium_status.
  return Fail(static_cast<folium_status>(outcome.status), outcome.message);
}

folium::ConversionProgress ProgressOf(const folium_options* options) {
  if (options == nullptr || options->progress == nullptr) return {};
  // Copies the callback and its data, so the result does not refer back to the options object. Any
  // nonzero answer becomes true, the request to stop.
  return [fn = options->progress, data = options->progressData](folium::ConversionStage stage, int done, int total) {
    return fn(data, static_cast<folium_stage>(stage), done, total) != 0;
  };
}

// Runs `body`, turning whatever it throws into a status and its message.
template <typename Body>
folium_status Guarded(Body&& body) noexcept {
  // bad_alloc is itself a std::exception, so its handler has to come first to give the too-large
  // status.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Fail(FOLIUM_ERROR_TOO_LARGE, "not enough memory");
  } catch (const std::exception& e) {
    return Fail(FOLIUM_ERROR_INTERNAL, e.what());
  } catch (...) {
    return Fail(FOLIUM_ERROR_INTERNAL, "unknown failure");
  }
}

// The defaults for a null options pointer, made once.
const folium::OptionList& DefaultOptions() {
  // C++ makes a local static once even when several threads arrive together. Both callers get here
  // inside Guarded, so a throwing constructor becomes a status too.
  static const folium::OptionList defaults;
  return defaults;
}

const folium::OptionList& ListOf(const folium_options* options) {
  return options != nullptr ? options->list : DefaultOptions();
}

}  // namespace

extern "C" {

const char* folium_version(void) { return FOLIUM_VERSION_STRING; }

// Points into this thread's string, which the next Fail or Done changes.
const char* folium_last_error(void) { return lastError.c_str(); }

const char* folium_status_name(folium_status status) {
  switch (status) {
    case FOLIUM_OK: return "ok";
    case FOLIUM_ERROR_INVALID_ARGUMENT: return "invalid-argument";
    case FOLIUM_ERROR_INPUT: return "input";
    case FOLIUM_ERROR_OUTPUT: return "output";
    case FOLIUM_ERROR_TOO_LARGE: return "too-large";
    case FOLIUM_ERROR_CANCELLED: return "cancelled";
    case FOLIUM_ERROR_INTERNAL: return "internal";
  }
  // Reached for numbers outside the enum, which a C caller can pass.
  return "unknown";
}

folium_options* folium_options_new(void) {
  try {
    return new folium_options();
  } catch (...) {
    Fail(FOLIUM_ERROR_TOO_LARGE, "not enough memory for the options");
    return nullptr;
  }
}

void folium_options_free(folium_options* options) { delete options; }

folium_status folium_options_set(folium_options* options, const char* name, const char* value) {
  if (options == nullptr || name == nullptr || value == nullptr) {
    return Fail(FOLIUM_ERROR_INVALID_ARGUMENT, "folium_options_set needs options, a name and a value");
  }
  return Guarded([&] {
    // Set returns the reason for a refusal, or nothing when the option was taken.
    if (std::optional<std::string> why = options->list.Set(name, value)) {
      return Fail(FOLIUM_ERROR_INVALID_ARGUMENT, *why);
    }
    return Done();
  });
}

void folium_options_set_progress(folium_options* options, folium_progress_fn callback, void* user_data) {
  if (options == nullptr) return;
  options->progress = callback;
  // Kept as a bare pointer: the caller owns the data and must keep it alive while conversions use
  // it.
  options->progressData = user_data;
}

folium_status folium_convert_file(const char* input, const char* output, const folium_options* options) {
  if (input == nullptr || output == nullptr) {
    return Fail(FOLIUM_ERROR_INVALID_ARGUMENT, "folium_convert_file needs an input and an output file name");
  }
  return Guarded([&] {
    return StatusOf(folium::ConvertFileToFile(input, output, ListOf(options), ProgressOf(options)));
  });
}

folium_status folium_convert_bytes(const char* html, size_t size, const char* base_folder,
                                   const folium_options* options, unsigned char** pdf, size_t* pdf_size) {
  // Cleared before any check, so that each failure below leaves a null buffer and size 0.
  if (pdf != nullptr) *pdf = nullptr;
  if (pdf_size != nullptr) *pdf_size = 0;
  // Null HTML with size 0 is accepted as an empty document.
  if ((html == nullptr && size > 0) || pdf == nullptr || pdf_size == nullptr) {
    return Fail(FOLIUM_ERROR_INVALID_ARGUMENT, "folium_convert_bytes needs the HTML and somewhere to put the PDF");
  }
  return Guarded([&] {
    std::string bytes;
    const folium::ConversionOutcome outcome =
        folium::ConvertBytesToBytes(std::string_view(html != nullptr ? html : "", size),
                                    base_folder != nullptr ? base_folder : "", ListOf(options), ProgressOf(options),
                                    bytes);
    if (outcome.status != folium::ConversionStatus::ok) return StatusOf(outcome);
    // malloc(0) may return null, so at least one byte is requested and null can only mean that
    // memory ran out. The buffer comes from malloc because folium_free hands it to free.
    auto* buffer = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (buffer == nullptr) return Fail(FOLIUM_ERROR_TOO_LARGE, "not enough memory for the PDF");
    // Nothing from here on throws, so the buffer always reaches the caller.
    std::memcpy(buffer, bytes.data(), bytes.size());
    *pdf = buffer;
    *pdf_size = bytes.size();
    return Done();
  });
}

void folium_free(void* buffer) { std::free(buffer); }

}  // extern "C"
