#pragma once
// What the end-to-end tests share: a scratch folder, running the folium command, and the
// check that qpdf finds a PDF file clean.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf/pdf_test_tools.h"

namespace folium::test {

inline std::filesystem::path Tmp() {
  std::filesystem::path p = std::filesystem::path(FOLIUM_TEST_TMP);
  std::filesystem::create_directories(p);
  return p;
}

inline ToolResult RunFolium(std::vector<std::string> args) {
  args.insert(args.begin(), FOLIUM_COMMAND);
  return RunTool(args);
}

// qpdf finds neither errors nor warnings.
inline void ExpectCleanPdf(const std::filesystem::path& pdf) {
  const ToolResult check = RunTool({"qpdf", "--check", pdf.string()});
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_THAT(check.output, ::testing::HasSubstr("No syntax or stream encoding errors found"));
  EXPECT_THAT(check.output, ::testing::Not(::testing::HasSubstr("WARNING")));
}

}  // namespace folium::test
