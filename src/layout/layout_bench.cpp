// Layout and paged drawing of a generated document of about 1 MB of text: paragraphs,
// headings and floating boxes, laid out 773 pixels wide (an A4 page) and cut into pages
// of 1094 pixels as the pager does.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "layout/block.h"
#include "layout/body_block.h"
#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "platform/canvas.h"
#include "platform/metafile.h"
#include "styles/default_styles.h"
#include "styles/prop_stack.h"
#include "styles/properties.h"
#include "styles/style_list.h"
#include "styles/style_sheet_parser.h"

namespace folium {
namespace {

constexpr int32_t kPageWidth = 773;
constexpr int32_t kPageHeight = 1094;
constexpr size_t kTextBytes = 1 << 20;

const char16_t* const kWords[] = {u"the",      u"layout",  u"of",        u"a",         u"document",
                                  u"flows",    u"around",  u"floating",  u"boxes",     u"and",
                                  u"breaks",   u"lines",   u"where",     u"words",     u"end",
                                  u"paragraph", u"heading", u"measure",   u"width",     u"page",
                                  u"cut",      u"never",   u"splits",    u"a",         u"line",
                                  u"between",  u"two",     u"pages",     u"typesetting", u"in"};

// Builds the document the way the builder would: one property set per element, blocks
// appended to their container, text finished when its paragraph ends.
class DocumentGenerator {
 public:
  // The default styles go into the sheet before the stack is reset to it, so they are there when
  // the first element is pushed.
  DocumentGenerator() {
    SetDefaults(sheet_, DocumentDefaults{});
    stack_.Reset(sheet_);
  }

  std::unique_ptr<SectionList> Generate(size_t textBytes) {
    auto doc = std::make_unique<SectionList>();
    Properties& bodyProps = stack_.PushElement("body", "", "", nullptr, "", "");
    auto body = std::make_unique<BodyBlock>(*doc, doc.get(), bodyProps);
    // Taken before the body is moved into the document; the move hands over the pointer only, so
    // the reference stays valid.
    BlockCell& content = *body->ContentList;
    doc->Add(std::move(body));
    size_t bytes = 0;
    // Each round adds a paragraph of 60 to 149 words, every 8th also a heading of 6 words and
    // every 5th a float; round 0 adds all three. Float text does not count towards the size, and
    // the last paragraph may overshoot it.
    for (int n = 0; bytes < textBytes; ++n) {
      if (n % 8 == 0) bytes += AddParagraph(*doc, content, "h2", nullptr, 6);
      if (n % 5 == 0) AddFloat(*doc, content, n);
      bytes += AddParagraph(*doc, content, "p", nullptr, 60 + static_cast<int>(rng_() % 90));
    }
    // The body stays on the stack until all its children have been added, so that each of them is
    // pushed on top of it.
    stack_.PopElement("body");
    return doc;
  }

 private:
  size_t AddParagraph(SectionList& doc, CellBasic& parent, std::string_view tag, StyleAttrPtr style, int words) {
    Properties& props = stack_.PushElement(tag, "", "", style, "", "");
    auto block = std::make_unique<Block>(doc, &parent, props);
    // Kept because `block` is empty after the move, while the text still has to go into the new
    // block's content.
    Block& ref = *block;
    parent.Add(std::move(block));
    const size_t bytes = AddText(doc, *ref.ContentList, props, words);
    stack_.PopElement(tag);
    // Runs only after the text section is in the block's content list.
    DropDefaultBottomMargin(*ref.ContentList);
    return bytes;
  }

  // Fills one section with random words, each followed by a space. The text and source buffers are
  // members, so their memory is reused from one paragraph to the next.
  size_t AddText(SectionList& doc, CellBasic& parent, Properties& props, int words) {
    text_.clear();
    for (int i = 0; i < words; ++i) {
      text_ += kWords[rng_() % std::size(kWords)];
      text_ += u' ';
    }
    sources_.resize(text_.size());
    // Gives each character its own source position, continuing from the previous paragraph, so
    // positions rise through the whole document.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i] = static_cast<int32_t>(source_ + i);
    source_ += static_cast<int32_t>(text_.size());
    auto section = std::make_unique<Section>(&doc, props, true, nullptr);
    section->AddTokens(text_, sources_, TextContext{&stack_, false});
    // source_ has already been advanced, so this is the position just past the last character.
    section->FinishText(source_);
    parent.Add(std::move(section));
    // Counts UTF-16 units; the words are plain ASCII, so this equals the size of the text in bytes
    // as UTF-8.
    return text_.size();
  }

  // Builds a bordered box from a style string that varies with n: n = 5 gives a left float 155px
  // wide and 85px high, n = 10 a right float of 160px by 90px.
  void AddFloat(SectionList& doc, CellBasic& parent, int n) {
    const std::string style = std::string("float: ") + (n % 2 ? "left" : "right") + "; width: " +
                              std::to_string(150 + n % 100) + "px; height: " + std::to_string(80 + n % 80) +
                              "px; border: 1px solid; background-color: #e0e8f0; margin: 4px";
    auto attr = std::make_shared<Properties>();
    ParseStyleAttribute(style, *attr);
    AddParagraph(doc, parent, "div", std::move(attr), 12);
  }

  StyleList sheet_;
  HtmlPropStack stack_;
  // A fixed seed, so every generator produces the same document for the same size and runs can be
  // compared.
  std::mt19937 rng_{20};
  std::u16string text_;
  std::vector<int32_t> sources_;
  int32_t source_ = 0;
};

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in kilobytes. It is the highest value since the process started, so
  // benchmarks that ran earlier count towards it too.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Lays the document out at page size and returns its height; the widest line and the end position
// are required as outputs but not used here.
int32_t LayOut(SectionList& doc, Canvas& canvas) {
  int32_t widest = 0;
  int32_t position = 0;
  return doc.LayOut(canvas, 0, kPageWidth, kPageHeight, 0, widest, position);
}

// Draws every page onto its own metafile as the pager does; answers the page count.
int DrawAllPages(SectionList& doc, int32_t height, size_t& recordedBytes) {
  // Stays switched on in the document after the call.
  doc.Settings.PagedMode = true;
  int pages = 0;
  int32_t next = 0;
  int32_t previous = 0;
  recordedBytes = 0;
  PageCut cut;
  for (;;) {
    Metafile page(kPageWidth, kPageHeight);
    {
      // The inner scope destroys the canvas before the page's bytes are read below.
      MetafileCanvas canvas(page);
      // Each page starts where the previous one was cut, not at a multiple of the page height, so
      // the loop depends on Draw updating `cut`.
      doc.Settings.ScrollY = next;
      doc.Draw(PaintContext{canvas, cut}, Rect{0, 0, kPageWidth, kPageHeight}, kPageWidth, 0, 0, 0, 0);
    }
    recordedBytes += page.bytes().size();
    ++pages;
    next = cut.CutY;
    // Ends when the cut reaches the document height or no longer moves down: if page one cuts at
    // 1090 and page two again at 1090, the loop stops after two pages. The page is counted before
    // this test, so the result is at least 1.
    if (next >= height || previous >= next) break;
    previous = next;
  }
  return pages;
}

// The document is generated once outside the timed loop, so only layout is measured; every
// iteration lays out the same document again.
void BM_LayOutOneMegabyte(benchmark::State& state) {
  DocumentGenerator generator;
  std::unique_ptr<SectionList> doc = generator.Generate(kTextBytes);
  Canvas screen;
  int32_t height = 0;
  for (auto _ : state) {
    height = LayOut(*doc, screen);
    benchmark::DoNotOptimize(height);
  }
  state.counters["height_px"] = height;
  state.counters["text_bytes"] = static_cast<double>(kTextBytes);
  state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(BM_LayOutOneMegabyte)->Unit(benchmark::kMillisecond);

void BM_DrawAllPagesOfOneMegabyte(benchmark::State& state) {
  DocumentGenerator generator;
  std::unique_ptr<SectionList> doc = generator.Generate(kTextBytes);
  Canvas screen;
  // Drawing needs a finished layout and its height as the stopping point; done here, its time
  // stays out of the result.
  const int32_t height = LayOut(*doc, screen);
  int pages = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    // `bytes` is reset inside the call, so the counters below describe one full pass and not the
    // sum of all iterations.
    pages = DrawAllPages(*doc, height, bytes);
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = pages;
  state.counters["metafile_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(BM_DrawAllPagesOfOneMegabyte)->Unit(benchmark::kMillisecond);

// Layout time must grow in proportion to the document.
void BM_LayOutBySize(benchmark::State& state) {
  DocumentGenerator generator;
  // The argument is in units of 1024 characters, hence the shift by 10: 64 gives 65536.
  std::unique_ptr<SectionList> doc = generator.Generate(static_cast<size_t>(state.range(0)) << 10);
  Canvas screen;
  for (auto _ : state) benchmark::DoNotOptimize(LayOut(*doc, screen));
  state.SetComplexityN(state.range(0));
}
// Runs with 64, 256 and 1024; Complexity() then fits a growth curve to the times, using the N set
// above.
BENCHMARK(BM_LayOutBySize)->RangeMultiplier(4)->Range(64, 1024)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace folium
