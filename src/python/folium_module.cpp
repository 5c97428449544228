// The Python module `folium`: HTML to PDF from Python, through the same conversion the
// C library runs. The interpreter's lock is let go while a document converts, so Python
// threads convert in parallel.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <folium/folium.h>

#include <string>

#include "capi/library_conversion.h"
#include "capi/option_list.h"

namespace py = pybind11;

namespace {

// folium.ConversionError, made when the module loads.
PyObject* conversionError = nullptr;

// The cast carries the number across unchanged, so both enums must give each status the same
// value.
const char* CodeName(folium::ConversionStatus status) {
  return folium_status_name(static_cast<folium_status>(status));
}

// Builds the exception instance by hand so that it can carry `message` and `code`, makes it
// Python's current error, and only then throws: error_already_set picks up the error that is set
// at that moment, and pybind11 hands it back to the Python caller. The interpreter's lock must be
// held here.
[[noreturn]] void Raise(folium::ConversionStatus status, const std::string& message) {
  py::object error = py::reinterpret_borrow<py::object>(conversionError)(message);
  error.attr("message") = message;
  error.attr("code") = CodeName(status);
  PyErr_SetObject(conversionError, error.ptr());
  throw py::error_already_set();
}

// The keyword options as the command line would spell their values.
folium::OptionList OptionsOf(const py::kwargs& kwargs) {
  folium::OptionList list;
  for (const auto& [key, value] : kwargs) {
    const std::string name = py::str(key);
    std::string text;
    // Tested before int because Python's bool is a subclass of int: True would otherwise become
    // "True" by way of str() instead of "true".
    if (py::isinstance<py::bool_>(value)) {
      text = value.cast<bool>() ? "true" : "false";
    } else if (py::isinstance<py::str>(value) || py::isinstance<py::int_>(value) ||
               py::isinstance<py::float_>(value)) {
      text = py::str(value);
    } else {
      Raise(folium::ConversionStatus::invalidArgument,
            "option " + name + " takes a string, a number or a bool, not " +
                std::string(py::str(py::type::of(value).attr("__name__"))));
    }
    // Set returns a reason when it refuses an option, so the first bad keyword ends the call
    // before any conversion starts.
    if (std::optional<std::string> why = list.Set(name, text)) {
      Raise(folium::ConversionStatus::invalidArgument, *why);
    }
  }
  return list;
}

// os.fsdecode takes str, bytes and os.PathLike objects such as pathlib.Path. For other types it
// raises TypeError, which reaches the caller as it is and not as a ConversionError.
std::string PathOf(const py::handle& path) {
  return py::str(py::module_::import("os").attr("fsdecode")(path));
}

py::bytes Convert(const py::object& html, const py::object& baseUrl, const py::kwargs& kwargs) {
  std::string source;
  if (py::isinstance<py::bytes>(html)) {
    source = html.cast<std::string>();
  } else if (py::isinstance<py::str>(html)) {
    // Decoded text: handed over as UTF-8 behind a byte-order mark, which the reader trusts
    // over any character set the text names.
    source = "\xEF\xBB\xBF" + html.cast<std::string>();
  } else {
    Raise(folium::ConversionStatus::invalidArgument, "html is str or bytes");
  }
  std::string base;
  if (!baseUrl.is_none()) {
    base = PathOf(baseUrl);
    if (base.rfind("file://", 0) == 0) base.erase(0, 7);
  }
  const folium::OptionList options = OptionsOf(kwargs);
  std::string pdf;
  folium::ConversionOutcome outcome;
  {
    // The arguments have been copied into C++ strings and options by now, so nothing in this block
    // touches a Python object. The lock comes back at the closing brace, before Raise or py::bytes
    // needs it.
    py::gil_scoped_release unlocked;
    outcome = folium::ConvertBytesToBytes(source, base, options, {}, pdf);
  }
  if (outcome.status != folium::ConversionStatus::ok) Raise(outcome.status, outcome.message);
  return py::bytes(pdf);
}

void ConvertFile(const py::object& src, const py::object& dst, const py::kwargs& kwargs) {
  const std::string input = PathOf(src);
  const std::string output = PathOf(dst);
  const folium::OptionList options = OptionsOf(kwargs);
  folium::ConversionOutcome outcome;
  {
    // The block ends before the status is tested, since Raise creates Python objects and needs the
    // lock again.
    py::gil_scoped_release unlocked;
    outcome = folium::ConvertFileToFile(input, output, options, {});
  }
  if (outcome.status != folium::ConversionStatus::ok) Raise(outcome.status, outcome.message);
}

}  // namespace

PYBIND11_MODULE(folium, m) {
  m.doc() = "HTML to PDF: text stays text, lines stay lines.";
  m.attr("__version__") = FOLIUM_VERSION_STRING;
  // Set before the functions are registered, as Raise uses it without a null check. The global
  // keeps its own reference, so the type outlives a deletion of the module attribute. With
  // RuntimeError as its base, `except RuntimeError` catches it too.
  conversionError = PyErr_NewExceptionWithDoc(
      "folium.ConversionError",
      "A conversion failed. `message` tells why; `code` is one of \"invalid-argument\", \"input\", "
      "\"output\", \"too-large\", \"cancelled\", \"internal\".",
      PyExc_RuntimeError, nullptr);
  if (conversionError == nullptr) throw py::error_already_set();
  m.attr("ConversionError") = py::handle(conversionError);
  m.def("convert", &Convert, py::arg("html"), py::arg("base_url") = py::none(),
        "Converts HTML (str, or bytes whose character set is found as in a file) to PDF bytes. "
        "Relative names are read from base_url, a folder (the current one when None). Options are "
        "the folium command's, with underscores: paper='Letter', margin_top='1in', landscape=True.");
  m.def("convert_file", &ConvertFile, py::arg("src"), py::arg("dst"),
        "Converts the HTML file src into the PDF file dst, which is replaced only when the "
        "conversion succeeds. Options as for convert.");
}
