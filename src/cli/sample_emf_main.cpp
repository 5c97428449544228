// folium-sample-emf OUTPUT.emf
// Records an example A4 page on the metafile canvas (text in two fonts, lines, a dashed
// border, shapes, clipped text and a small bitmap) and saves it, so that the recording
// side can be looked at in any program that shows enhanced metafiles.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/dib.h"
#include "platform/font.h"
#include "platform/metafile.h"

namespace {

using folium::Brush;
using folium::BrushStyle;
using folium::Canvas;
using folium::Pen;
using folium::PenStyle;
using folium::Point;
using folium::Rect;
using folium::Rgb;

constexpr int32_t kPageWidth = 794;   // A4 at 96 pixels per inch
constexpr int32_t kPageHeight = 1123;

std::shared_ptr<const folium::Font> MakeFont(std::u16string_view face, int32_t height,
                                             bool bold = false, bool italic = false,
                                             bool underline = false) {
  folium::LogFont lf;
  lf.height = height;
  lf.weight = bold ? folium::kFwBold : folium::kFwNormal;
  lf.italic = italic ? 1 : 0;
  lf.underline = underline ? 1 : 0;
  lf.SetFaceName(face);
  return folium::FontSystem::Instance().CreateFont(lf);
}

// Greedy line breaking at spaces with the canvas's measuring; every line but the last is
// justified to the full width. Returns the baseline below the paragraph.
int32_t DrawParagraph(Canvas& c, std::u16string_view text, int32_t left, int32_t right,
                      int32_t baseline, int32_t lineHeight) {
  const int32_t width = right - left;
  size_t start = 0;
  while (start < text.size()) {
    // The longest run of whole words that fits.
    size_t end = start;
    size_t next = start;
    while (next <= text.size()) {
      size_t space = text.find(u' ', next);
      if (space == std::u16string_view::npos) space = text.size();
      if (c.TextWidth(text.substr(start, space - start)) > width && end > start) break;
      end = space;
      next = space + 1;
      if (space == text.size()) break;
    }
    const std::u16string_view line = text.substr(start, end - start);
    const bool last = end >= text.size();
    if (!last) {
      int32_t spaces = 0;
      for (char16_t ch : line) spaces += ch == u' ' ? 1 : 0;
      if (spaces > 0) c.SetTextJustification(width - c.TextWidth(line), spaces);
    }
    c.TextOut(left, baseline, line);
    c.SetTextJustification(0, 0);
    baseline += lineHeight;
    start = end + 1;
  }
  return baseline;
}

folium::Dib MakeBitmap() {
  // 24 x 24, a colour gradient with a dark diagonal, bottom-up rows as bitmaps usually are.
  folium::Dib dib(24, 24, 24);
  for (int32_t y = 0; y < 24; ++y) {
    uint8_t* row = dib.Row(y);
    for (int32_t x = 0; x < 24; ++x) {
      uint8_t* px = row + 3 * x;
      const bool diagonal = std::abs(x - y) <= 1;
      px[0] = diagonal ? 40 : static_cast<uint8_t>(255 - 10 * y);  // blue
      px[1] = diagonal ? 40 : static_cast<uint8_t>(10 * x);        // green
      px[2] = diagonal ? 40 : static_cast<uint8_t>(200);           // red
    }
  }
  return dib;
}

void RecordPage(Canvas& c) {
  // Page background.
  c.SetBrush({Rgb(255, 255, 255), BrushStyle::Solid});
  c.FillRect({0, 0, kPageWidth, kPageHeight});

  c.SetBkMode(folium::kTransparent);
  c.SetTextAlign(folium::kTaBaseline);

  // Heading and a rule under it.
  c.SetFont(MakeFont(u"Arial", -32, true));
  c.SetTextColor(Rgb(20, 40, 120));
  c.TextOut(60, 100, u"Folium sample page");
  c.SetPen({Rgb(20, 40, 120), 2, PenStyle::Solid});
  c.MoveTo(60, 116);
  c.LineTo(734, 116);

  // A justified paragraph in a serif face.
  c.SetFont(MakeFont(u"Times New Roman", -16));
  c.SetTextColor(Rgb(0, 0, 0));
  int32_t y = DrawParagraph(
      c,
      u"This page was recorded on the drawing surface that joins layout to PDF. Every "
      u"line of text, every border and every picture below is a record of an enhanced "
      u"metafile, which the PDF side replays as text, paths and images. The lines of "
      u"this paragraph are measured with the fonts the recording names and justified "
      u"to the full column.",
      60, 734, 150, 21);

  // A sentence with an underlined word, in three runs.
  y += 10;
  c.SetFont(MakeFont(u"Arial", -16));
  int32_t x = 60;
  c.TextOut(x, y, u"Runs can be ");
  x += c.TextWidth(u"Runs can be ");
  c.SetFont(MakeFont(u"Arial", -16, false, false, true));
  c.TextOut(x, y, u"underlined");
  x += c.TextWidth(u"underlined");
  c.SetFont(MakeFont(u"Arial", -16));
  c.TextOut(x, y, u", and Greek works too: \u03b1\u03b2\u03b3 \u0394\u03b9\u03ac\u03c3\u03c4\u03b7\u03bc\u03b1.");

  // Lines: thin, thick, a cosmetic dashed one, and a dashed border drawn as a path with
  // a geometric pen as the layout does for dashed boxes.
  y += 30;
  c.SetPen({Rgb(0, 0, 0), 1, PenStyle::Solid});
  c.MoveTo(60, y);
  c.LineTo(360, y);
  c.SetPen({Rgb(180, 0, 0), 4, PenStyle::Solid});
  c.MoveTo(400, y);
  c.LineTo(734, y);
  y += 20;
  c.SetBkMode(folium::kTransparent);
  c.SetPen({Rgb(0, 100, 0), 1, PenStyle::Dash});
  c.MoveTo(60, y);
  c.LineTo(734, y);

  y += 30;
  Pen dashed{Rgb(0, 0, 160), 3, PenStyle::Dash};
  dashed.geometric = true;
  dashed.endCap = folium::kPsEndcapFlat;
  c.SetPen(dashed);
  c.BeginPath();
  c.MoveTo(62, y + 1);
  c.LineTo(732, y + 1);
  c.LineTo(732, y + 79);
  c.LineTo(62, y + 79);
  c.CloseFigure();
  c.EndPath();
  c.StrokePath();
  c.SetFont(MakeFont(u"Times New Roman", -18, false, true));
  c.SetTextColor(Rgb(0, 0, 160));
  c.TextOut(80, y + 46, u"A box with a dashed border, drawn as a path.");

  // Shapes.
  y += 110;
  c.SetPen({Rgb(0, 0, 0), 1, PenStyle::Solid});
  c.SetBrush({Rgb(170, 200, 255), BrushStyle::Solid});
  c.Rectangle({60, y, 200, y + 100});
  c.SetBrush({Rgb(255, 220, 120), BrushStyle::Solid});
  c.Ellipse({230, y, 390, y + 100});
  c.SetBrush({Rgb(180, 240, 180), BrushStyle::Solid});
  c.RoundRect({420, y, 560, y + 100}, 30, 30);
  const Point star[] = {{660, y},      {675, y + 35}, {712, y + 38}, {684, y + 62},
                        {694, y + 100}, {660, y + 79}, {626, y + 100}, {636, y + 62},
                        {608, y + 38}, {645, y + 35}};
  c.SetBrush({Rgb(250, 130, 130), BrushStyle::Solid});
  c.SetPolyFillMode(folium::kWinding);
  c.Polygon(star);
  // A filled rectangle without outline.
  c.SetBrush({Rgb(60, 60, 60), BrushStyle::Solid});
  c.FillRect({60, y + 120, 734, y + 126});

  // Clipped text: only the part inside the frame shows.
  y += 160;
  c.SetFont(MakeFont(u"Arial", -28, true));
  c.SetTextColor(Rgb(120, 0, 120));
  const Rect clip{60, y, 300, y + 40};
  c.ExtTextOut(64, y + 30, folium::kEtoClipped, &clip,
               u"Clipped text that does not fit in its frame");
  c.SetPen({Rgb(120, 0, 120), 1, PenStyle::Solid});
  c.SetBrushStyle(BrushStyle::Null);
  c.Rectangle({clip.left - 1, clip.top - 1, clip.right + 1, clip.bottom + 1});

  // A small bitmap, once at its size and once stretched.
  const folium::Dib bitmap = MakeBitmap();
  c.BitBlt(340, y, 24, 24, &bitmap, 0, 0, folium::kSrcCopy);
  c.StretchDIBits(390, y, 96, 96, 0, 0, 24, 24, bitmap);
  c.SetFont(MakeFont(u"Arial", -13));
  c.SetTextColor(Rgb(80, 80, 80));
  c.TextOut(500, y + 50, u"a 24 x 24 bitmap, copied and stretched");

  // Footer.
  c.SetFont(MakeFont(u"Times New Roman", -13, false, true));
  c.SetTextColor(Rgb(100, 100, 100));
  c.SetTextAlign(folium::kTaBaseline | folium::kTaCenter);
  c.TextOut(kPageWidth / 2, kPageHeight - 40, u"\u2014 1 \u2014");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.emf\n", argv[0]);
    return 2;
  }
  folium::Metafile metafile(kPageWidth, kPageHeight);
  try {
    folium::MetafileCanvas canvas(metafile);
    RecordPage(canvas);
    canvas.Finish();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "folium-sample-emf: %s\n", e.what());
    return 1;
  }
  std::string error;
  if (!metafile.SaveToFile(argv[1], &error)) {
    std::fprintf(stderr, "folium-sample-emf: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
