/*
 * Checks the C interface from the outside: what the calls return, what they write and what
 * folium_last_error() says afterwards. The conversion test runs the command's own parser and
 * converter in process and takes its PDF as the expected result for the library. Other tests look
 * for text in the PDF, such as its MediaBox, or compare files before and after a call that must
 * fail. Tests that need files work in their own folder from Tmp, and the progress test registers
 * Record with a ProgressLog to follow and stop a conversion.
 */
#include <folium/folium.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "capi/capi_test_support.h"
#include "cli/convert_command.h"

namespace folium {
namespace {

namespace fs = std::filesystem;
using test::ConvertBytes;
using test::MakeOptions;
using test::ReadFile;
using test::WithoutDates;
using test::WriteFile;

// The folder is emptied first, so a PDF left by an earlier run can't satisfy or upset a check that
// a file exists or is missing. Two tests must not share a name, or one would delete the other's
// files.
fs::path Tmp(const std::string& name) {
  fs::path p = fs::path(FOLIUM_TEST_TMP) / "capi" / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

const fs::path kFixtures = fs::path(FOLIUM_SOURCE_DIR) / "tests/fixtures/html";

// The PDF the command writes for `args` (its options, then the input and output).
std::string CommandPdf(std::vector<std::string> args) {
  std::vector<const char*> argv{"folium"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  ConvertCommand command;
  std::ostringstream out, err;
  // A true result means there is nothing to convert. The empty string returned then stops the
  // caller at its check that the expected PDF is not empty.
  if (ParseConvertCommand(static_cast<int>(argv.size()), argv.data(), command, out, err)) {
    ADD_FAILURE() << err.str();
    return {};
  }
  Folium converter;
  // The output path must be the last argument, because the PDF is read back from args.back().
  if (RunConvertCommand(command, converter, err) != kExitConverted) ADD_FAILURE() << err.str();
  return ReadFile(args.back());
}

TEST(FoliumApiTest, VersionMatchesTheHeader) {
  EXPECT_STREQ(folium_version(), FOLIUM_VERSION_STRING);
  // The header states the version twice, as three numbers and as a string. Joining the numbers
  // with dots shows that a version change reached both.
  const std::string number = std::to_string(FOLIUM_VERSION_MAJOR) + "." + std::to_string(FOLIUM_VERSION_MINOR) +
                             "." + std::to_string(FOLIUM_VERSION_PATCH);
  EXPECT_EQ(number, FOLIUM_VERSION_STRING);
}

// The library gives the PDF the command gives for the same options, as bytes and as a
// file, whichever way the option names are spelt.
TEST(FoliumApiTest, ConvertsAsTheCommandDoes) {
  struct Case {
    const char* fixture;
    // Names here are spelt with hyphens, underscores or leading dashes on purpose, as in no_links
    // and --margin; commandLine holds the command's spelling of the same choices.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> commandLine;
  };
  // A switch set to "false" must equal a switch left out: the outline case sets no-outline to
  // false, and its command line has no such option.
  const Case cases[] = {
      {"styled.html", {}, {}},
      {"links.html",
       {{"paper", "Letter"}, {"landscape", "true"}, {"no_links", "yes"}, {"--margin", "20mm"}},
       {"--paper", "Letter", "--landscape", "--no-links", "--margin", "20mm"}},
      {"outline.html",
       {{"header-center", "[page] of [topage]"}, {"header-line", "1"}, {"footer_right", "[title]"},
        {"margin-top", "1in"}, {"no-outline", "false"}, {"media-type", "screen"}},
       {"--header-center", "[page] of [topage]", "--header-line", "--footer-right", "[title]", "--margin-top", "1in",
        "--media-type", "screen"}},
      {"nested_layout_tables.html",
       {{"page-width", "100mm"}, {"page-height", "150mm"}, {"scale", "1.6"}, {"title", "T"},
        {"no-document-info", "on"}, {"no-embed-fonts", "true"}},
       {"--page-width", "100mm", "--page-height", "150mm", "--scale", "1.6", "--title", "T", "--no-document-info",
        "--no-embed-fonts"}},
  };
  const fs::path dir = Tmp("as-command");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const fs::path input = kFixtures / c.fixture;
    std::vector<std::string> args = c.commandLine;
    args.push_back(input.string());
    args.push_back((dir / "command.pdf").string());
    // The command and the library convert at different moments, so both sides go through
    // WithoutDates before they are compared.
    const std::string expected = WithoutDates(CommandPdf(args));
    ASSERT_FALSE(expected.empty());

    test::Options options = MakeOptions(c.options);
    ASSERT_TRUE(options) << folium_last_error();
    // Bytes carry no location of their own. Passing the fixture folder as the base lets relative
    // names lead to the same files as when the fixture is converted by path.
    const test::BytesResult bytes = ConvertBytes(ReadFile(input), options.get(), kFixtures.c_str());
    ASSERT_EQ(bytes.status, FOLIUM_OK) << bytes.error;
    EXPECT_EQ(WithoutDates(bytes.pdf), expected);

    const fs::path output = dir / "library.pdf";
    ASSERT_EQ(folium_convert_file(input.c_str(), output.c_str(), options.get()), FOLIUM_OK) << folium_last_error();
    EXPECT_EQ(WithoutDates(ReadFile(output)), expected);
  }
}

TEST(FoliumApiTest, RelativeNamesInBytesAreReadFromTheBaseFolder) {
  const fs::path dir = Tmp("base");
  // The sheet changes the paper size because that can be read straight from the PDF, which shows
  // whether the sheet was found.
  WriteFile(dir / "paper.css", "@page { size: A5 }");
  const std::string html = "<link rel=stylesheet href='paper.css'><p>Small paper</p>";
  const test::BytesResult withBase = ConvertBytes(html, nullptr, dir.c_str());
  ASSERT_EQ(withBase.status, FOLIUM_OK) << withBase.error;
  // A5 is 148 by 210 mm, which is 419.5 by 595.3 points, here rounded to 420 by 595.
  EXPECT_NE(withBase.pdf.find("/MediaBox [0 0 420 595 ]"), std::string::npos);
  // Without the folder the sheet is not found and the paper stays A4.
  const test::BytesResult withoutBase = ConvertBytes(html, nullptr, Tmp("elsewhere").c_str());
  // A style sheet that can't be found does not fail the conversion, so the status is still
  // FOLIUM_OK and only the paper size tells the two results apart.
  ASSERT_EQ(withoutBase.status, FOLIUM_OK) << withoutBase.error;
  EXPECT_NE(withoutBase.pdf.find("/MediaBox [0 0 595 842 ]"), std::string::npos);
}

TEST(FoliumApiTest, AFixedDateMakesConversionsIdentical) {
  test::Options options = MakeOptions({{"date", "1700000000"}});
  ASSERT_TRUE(options);
  const std::string html = ReadFile(kFixtures / "links.html");
  const test::BytesResult first = ConvertBytes(html, options.get());
  // PDF dates count whole seconds. Waiting 1.1 s puts the conversions in different seconds, so a
  // date taken from the clock would make the bytes differ.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const test::BytesResult second = ConvertBytes(html, options.get());
  ASSERT_EQ(first.status, FOLIUM_OK) << first.error;
  EXPECT_EQ(first.pdf, second.pdf);
  // 1700000000 is 2023-11-14 22:13:20 UTC: the day, in whatever zone, is the 14th or 15th.
  EXPECT_NE(first.pdf.find("/CreationDate (D:202311"), std::string::npos);
}

TEST(FoliumApiTest, OptionsRefuseWhatTheCommandRefuses) {
  struct Case {
    const char* name;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"no-such-option", "1", "unknown option no-such-option"},
      {"help", "true", "unknown option help"},
      {"paper", "A9", "--paper takes A3, A4, A5, B5, Letter, Legal or Tabloid, not A9"},
      {"margin-left", "wide", "--margin-left takes a length"},
      {"scale", "50", "scale"},
      {"landscape", "maybe", "landscape takes true or false, not maybe"},
      {"max-input-size", "-5", "max-input-size takes a number of bytes"},
      {"date", "yesterday", "date takes seconds since 1970"},
  };
  // A5 is set first because it is not the default: a refused value that reset the paper would show
  // up as A4 in the conversion after the loop.
  test::Options options = MakeOptions({{"paper", "A5"}});
  ASSERT_TRUE(options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(folium_options_set(options.get(), c.name, c.value), FOLIUM_ERROR_INVALID_ARGUMENT);
    // Only a part of the message is looked for, so the wording around it may change without
    // breaking the case.
    EXPECT_NE(std::string(folium_last_error()).find(c.message), std::string::npos) << folium_last_error();
  }
  // The refused values left the options as they were: still A5.
  const test::BytesResult result = ConvertBytes("<p>x</p>", options.get());
  ASSERT_EQ(result.status, FOLIUM_OK) << result.error;
  // The paper option gives a width of 419 where the @page rule in the base folder test gives 420,
  // so the two expected strings are not interchangeable.
  EXPECT_NE(result.pdf.find("/MediaBox [0 0 419 595 ]"), std::string::npos);  // A5 as the PDF names it
  // The loop left an error message behind; a conversion that succeeds must clear it.
  EXPECT_STREQ(folium_last_error(), "");
}

TEST(FoliumApiTest, EachFailureHasItsOwnStatusAndLeavesNoOutput) {
  const fs::path dir = Tmp("failures");
  // The file has 3 + 4000 + 4 = 4007 bytes, well over the limit of 1000 set in `small` and
  // accepted when no limit is given.
  const fs::path input = WriteFile(dir / "in.html", "<p>" + std::string(4000, 'x') + "</p>");
  const fs::path unreadable = WriteFile(dir / "secret.html", "<p>x</p>");
  ::chmod(unreadable.c_str(), 0);
  // Root can read a file whatever its mode, so the unreadable case would not fail there and is
  // left out.
  const bool runsAsRoot = ::geteuid() == 0;
  WriteFile(dir / "earlier.pdf", "earlier");
  test::Options small = MakeOptions({{"max-input-size", "1000"}});
  // Setting the option does not look for the file; the missing name comes to light when a
  // conversion starts.
  test::Options badBand = MakeOptions({{"footer-html", (dir / "missing-footer.html").string()}});
  struct Case {
    const char* what;
    std::string input;
    std::string output;
    // Borrowed from `small` or `badBand`, which must live until the loop is done; null means
    // default options.
    const folium_options* options;
    folium_status status;
    const char* message;
  };
  const Case cases[] = {
      {"missing input", (dir / "missing.html").string(), (dir / "out.pdf").string(), nullptr, FOLIUM_ERROR_INPUT,
       "No such file"},
      {"input a folder", dir.string(), (dir / "out.pdf").string(), nullptr, FOLIUM_ERROR_INPUT, "Is a directory"},
      {"band file missing", input.string(), (dir / "out.pdf").string(), badBand.get(), FOLIUM_ERROR_INPUT,
       "missing-footer.html"},
      {"output folder missing", input.string(), (dir / "no/out.pdf").string(), nullptr, FOLIUM_ERROR_OUTPUT,
       "cannot write"},
      {"output over input", input.string(), input.string(), nullptr, FOLIUM_ERROR_OUTPUT, "over its input"},
      {"input too large", input.string(), (dir / "earlier.pdf").string(), small.get(), FOLIUM_ERROR_TOO_LARGE,
       "more than the 1000 allowed"},
      {"no name", "", (dir / "out.pdf").string(), nullptr, FOLIUM_ERROR_INVALID_ARGUMENT, "no HTML file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(folium_convert_file(c.input.c_str(), c.output.c_str(), c.options), c.status);
    EXPECT_NE(std::string(folium_last_error()).find(c.message), std::string::npos) << folium_last_error();
  }
  if (!runsAsRoot) {
    EXPECT_EQ(folium_convert_file(unreadable.c_str(), (dir / "out.pdf").c_str(), nullptr), FOLIUM_ERROR_INPUT);
  }
  // Checked once after the loop, as several cases name the same out.pdf and a file left by one of
  // them would still be there.
  EXPECT_FALSE(fs::exists(dir / "out.pdf"));
  // The too-large case aimed at this file, so its old content shows that a refused conversion does
  // not truncate an existing output.
  EXPECT_EQ(ReadFile(dir / "earlier.pdf"), "earlier");

  const test::BytesResult tooLarge = ConvertBytes(ReadFile(input), small.get());
  EXPECT_EQ(tooLarge.status, FOLIUM_ERROR_TOO_LARGE);
  EXPECT_TRUE(tooLarge.pdf.empty());
  EXPECT_EQ(ConvertBytes("", nullptr).status, FOLIUM_ERROR_INPUT);
  // The base given here exists but is a file, which must be refused just like a missing folder.
  EXPECT_EQ(ConvertBytes("<p>x</p>", nullptr, (dir / "in.html").c_str()).status, FOLIUM_ERROR_INPUT);
  // The last two arguments are the places for the PDF and its size; without them the result could
  // not be handed over.
  EXPECT_EQ(folium_convert_bytes("<p>", 3, nullptr, nullptr, nullptr, nullptr), FOLIUM_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(folium_options_set(nullptr, "paper", "A4"), FOLIUM_ERROR_INVALID_ARGUMENT);
  EXPECT_STREQ(folium_status_name(FOLIUM_ERROR_TOO_LARGE), "too-large");
}

struct ProgressLog {
  std::vector<std::string> reports;
  // Left empty it stops nothing, since a report is never an empty string.
  std::string cancelAt;  // the report that answers "stop"
};

// Writes each call as "stage done/total", for example "pages 2/8", and asks for a cancel by
// returning 1. The names are indexed by the stage's number, so their order must follow
// folium_stage.
int Record(void* data, folium_stage stage, int done, int total) {
  auto* log = static_cast<ProgressLog*>(data);
  const char* names[] = {"loading", "layout", "pages"};
  log->reports.push_back(std::string(names[stage]) + " " + std::to_string(done) + "/" + std::to_string(total));
  return log->reports.back() == log->cancelAt ? 1 : 0;
}

TEST(FoliumApiTest, ProgressReportsEveryStageAndCanCancel) {
  const fs::path dir = Tmp("progress");
  const fs::path input = test::WriteLongDocument(dir, 8);
  const fs::path output = dir / "out.pdf";
  test::Options options = MakeOptions({});
  ProgressLog log;
  folium_options_set_progress(options.get(), Record, &log);
  ASSERT_EQ(folium_convert_file(input.c_str(), output.c_str(), options.get()), FOLIUM_OK) << folium_last_error();
  // Two loading reports, two layout reports and at least three pages make seven.
  ASSERT_GE(log.reports.size(), 7u);
  const std::vector<std::string> start(log.reports.begin(), log.reports.begin() + 5);
  // Takes the total from the last report: "pages 7/8" gives 8.
  const int pages = std::stoi(log.reports.back().substr(log.reports.back().find('/') + 1));
  // The loop below stops at "pages 2/N", a report that comes only when there are at least three
  // pages, as the count ends at N - 1.
  ASSERT_GT(pages, 2);
  EXPECT_EQ(start, (std::vector<std::string>{"loading 0/1", "loading 1/1", "layout 0/1", "layout 1/1",
                                             "pages 0/" + std::to_string(pages)}));
  EXPECT_EQ(log.reports.back(), "pages " + std::to_string(pages - 1) + "/" + std::to_string(pages));
  const std::string whole = ReadFile(output);

  // Stopped at any stage: cancelled, nothing written, the earlier file untouched.
  for (const std::string& stop : std::vector<std::string>{"loading 0/1", "layout 1/1", "pages 2/" + std::to_string(pages)}) {
    SCOPED_TRACE(stop);
    // The options keep a pointer to the log, so each round registers its own log before
    // converting, and that log must live through both conversions of the round.
    ProgressLog cancelling{{}, stop};
    folium_options_set_progress(options.get(), Record, &cancelling);
    EXPECT_EQ(folium_convert_file(input.c_str(), output.c_str(), options.get()), FOLIUM_ERROR_CANCELLED);
    EXPECT_NE(std::string(folium_last_error()).find("cancelled"), std::string::npos);
    // The stopping report must also be the last one: nothing may be reported while the conversion
    // unwinds.
    EXPECT_EQ(cancelling.reports.back(), stop);
    EXPECT_EQ(ReadFile(output), whole);
    const test::BytesResult bytes = ConvertBytes(ReadFile(input), options.get(), dir.c_str());
    EXPECT_EQ(bytes.status, FOLIUM_ERROR_CANCELLED);
    EXPECT_TRUE(bytes.pdf.empty());
  }
}

TEST(FoliumApiTest, TheLastErrorBelongsToItsThread) {
  EXPECT_EQ(folium_convert_file("/no/such/file.html", "/tmp/x.pdf", nullptr), FOLIUM_ERROR_INPUT);
  std::string other;
  // The new thread reads its message before doing anything else, so it must see none of the main
  // thread's failure. It then causes an error of its own, which must not replace the main thread's
  // message.
  std::thread([&other] {
    other = folium_last_error();
    test::Options options(folium_options_new());
    folium_options_set(options.get(), "paper", "A9");
  }).join();
  EXPECT_EQ(other, "");
  EXPECT_NE(std::string(folium_last_error()).find("/no/such/file.html"), std::string::npos);
}

}  // namespace
}  // namespace folium
