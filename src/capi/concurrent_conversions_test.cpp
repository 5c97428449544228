// Many conversions at once in one process: every PDF must equal the one its document
// gives when converted alone. Built with FOLIUM_TSAN, this also lets ThreadSanitizer see
// everything the conversions share (fonts, font files, shaping and resolver caches, the
// compression workers).
#include <folium/folium.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "capi/capi_test_support.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

// One input with all that a conversion needs. The options are owned through a unique_ptr, so a
// Document can be moved but not copied.
struct Document {
  std::string html;
  std::string base;
  test::Options options;
};

std::vector<Document> Documents() {
  const fs::path fixtures = fs::path(FOLIUM_SOURCE_DIR) / "tests/fixtures";
  const fs::path examples = fs::path(FOLIUM_SOURCE_DIR) / "examples";
  const fs::path generated = fs::path(FOLIUM_TEST_TMP) / "capi" / "concurrent";
  // Twelve sections, of which 1, 4, 7 and 10 show picture.bmp, read from the base folder.
  test::WriteLongDocument(generated, 12);
  struct Source {
    fs::path file;
    std::vector<std::pair<std::string, std::string>> options;
  };
  const Source sources[] = {
      {fixtures / "html/form_controls.html", {}},
      {fixtures / "html/links.html", {{"paper", "Letter"}, {"landscape", "true"}}},
      {fixtures / "html/nested_layout_tables.html", {{"media-type", "screen"}, {"no-embed-fonts", "true"}}},
      {fixtures / "html/outline.html", {{"header-center", "[page]/[topage]"}, {"footer-left", "[title]"}}},
      {fixtures / "html/styled.html", {{"margin", "0"}, {"scale", "1.1"}}},
      {examples / "example.html", {{"jpeg-quality", "50"}}},
      {fixtures / "forms/long_form.html", {{"page-width", "120mm"}, {"page-height", "160mm"}}},
      {generated / "long.html", {{"header-right", "[section]"}, {"footer-center", "[page]"}, {"header-line", "true"}}},
  };
  std::vector<Document> documents;
  for (const Source& source : sources) {
    auto options = source.options;
    // A fixed date for every document; with the moment of conversion in them, two PDFs of the same
    // document could differ.
    options.emplace_back("date", "1700000000");
    Document d{test::ReadFile(source.file), source.file.parent_path().string(), test::MakeOptions(options)};
    // Records the failure but goes on, so the list keeps its length.
    if (!d.options) ADD_FAILURE() << source.file << ": " << folium_last_error();
    documents.push_back(std::move(d));
  }
  return documents;
}

TEST(ConcurrentConversionsTest, EightThreadsGiveThePdfsEachDocumentGivesAlone) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 25;
  const std::vector<Document> documents = Documents();
  // The thread count also serves as the modulus for picking a document, so the two have to agree.
  ASSERT_EQ(documents.size(), static_cast<size_t>(kThreads));
  std::vector<std::string> alone;
  // The reference PDFs are made one after another before any thread starts.
  for (const Document& d : documents) {
    const test::BytesResult result = test::ConvertBytes(d.html, d.options.get(), d.base.c_str());
    ASSERT_EQ(result.status, FOLIUM_OK) << result.error;
    alone.push_back(result.pdf);
  }

  std::atomic<int> converted{0};
  // One list per thread, so adding to it needs no lock; the lists are read only after the join.
  std::vector<std::vector<std::string>> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread goes round the documents from its own one, so that every document
      // is converted on several threads, next to different others.
      for (int round = 0; round < kRounds; ++round) {
        // Thread 6 in round 3 takes document 9 % 8 = 1. Over 25 rounds a thread converts its first
        // document four times and each other one three times.
        const int which = (t + round) % kThreads;
        // Several threads may read the same options object at once, which is allowed as long as
        // nobody changes it.
        const Document& d = documents[static_cast<size_t>(which)];
        const test::BytesResult result = test::ConvertBytes(d.html, d.options.get(), d.base.c_str());
        if (result.status != FOLIUM_OK) {
          failures[t].push_back("document " + std::to_string(which) + ": " + result.error);
        } else if (result.pdf != alone[static_cast<size_t>(which)]) {
          failures[t].push_back("document " + std::to_string(which) + " differs in round " + std::to_string(round));
        } else {
          ++converted;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (const std::string& failure : failures[t]) ADD_FAILURE() << "thread " << t << ": " << failure;
  }
  // 8 x 25 = 200 matching conversions; this also catches rounds that never ran.
  EXPECT_EQ(converted.load(), kThreads * kRounds);
}

// Files too: each thread writes its own PDFs while the others write theirs.
TEST(ConcurrentConversionsTest, FilesWrittenAtOnceAreEachWhole) {
  const std::vector<Document> documents = Documents();
  const fs::path dir = fs::path(FOLIUM_TEST_TMP) / "capi" / "concurrent-files";
  // Clears PDFs of an earlier run, which could otherwise pass for new ones.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<fs::path> inputs;
  for (size_t i = 0; i < documents.size(); ++i) {
    inputs.push_back(test::WriteFile(dir / ("doc" + std::to_string(i) + ".html"), documents[i].html));
  }
  // Sized before the threads start, so each one writes only its own element and nothing moves. The
  // initial error makes a slot that was never filled count as a failure.
  std::vector<folium_status> statuses(documents.size(), FOLIUM_ERROR_INTERNAL);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < documents.size(); ++i) {
    threads.emplace_back([&, i] {
      const fs::path output = dir / ("doc" + std::to_string(i) + ".pdf");
      statuses[i] = folium_convert_file(inputs[i].c_str(), output.c_str(), documents[i].options.get());
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < documents.size(); ++i) {
    SCOPED_TRACE(inputs[i]);
    ASSERT_EQ(statuses[i], FOLIUM_OK);
    const std::string pdf = test::ReadFile(dir / ("doc" + std::to_string(i) + ".pdf"));
    // The header at the start and the end marker show that the file was written from front to
    // back; its content is not compared here.
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.rfind("%%EOF"), std::string::npos);
  }
}

}  // namespace
}  // namespace folium
