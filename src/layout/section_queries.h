#pragma once
// The interactive queries of a laid-out document, for a viewer that shows it on screen: the
// caret point of a document position and the position under a point, searching the text,
// the character at a position, what lies under a point (a link, a title, an image) and the
// text of the selection. They read what layout and drawing left in the tree; only LinkAt
// changes anything (the document's hover state). Conversion never calls them, except the
// caret point of a position, which gives an id inside text its Y.
//
// Each query has a form for one section, for a content list and, where the document
// answers differently from its content, for the document. A section with display none
// answers -1 or false. All run on the thread that owns the document.
#include <cstdint>
#include <string>
#include <string_view>

namespace folium {

class Canvas;
class CellBasic;
class FormControlObj;
class IDObject;
class SectionBase;
class SectionList;
class UrlTarget;

// What LinkAt found under a point; the answer's flags say which parts are filled.
enum LinkAtFlag : uint8_t { laLink = 1, laFormControl = 2, laTitle = 4 };

struct LinkHit {
  const UrlTarget* Target = nullptr;
  FormControlObj* Control = nullptr;
  std::string Title;
};

// Where the caret of a position stands; canvas may be null (measured on a screen canvas).
// The document answers positions at or past its end for the last one, 15 pixels further
// right.
bool CaretToPoint(const SectionBase& section, Canvas* canvas, int32_t position, int32_t& x, int32_t& y);
bool CaretToPoint(const CellBasic& list, Canvas* canvas, int32_t position, int32_t& x, int32_t& y);
bool CaretToPoint(const SectionList& document, Canvas* canvas, int32_t position, int32_t& x, int32_t& y);

// The document position under a point with the caret there, or -1.
int32_t PointToCaret(const SectionBase& section, Canvas& canvas, int32_t x, int32_t y, int32_t& caretX,
                     int32_t& caretY, int32_t& caretHeight, bool& insideText);
int32_t PointToCaret(const CellBasic& list, Canvas& canvas, int32_t x, int32_t y, int32_t& caretX,
                     int32_t& caretY, int32_t& caretHeight, bool& insideText);

// The position of `text` searching forwards from `from` (backwards: the last occurrence
// that starts before it), or -1.
int32_t FindText(const SectionBase& section, int32_t from, std::u16string_view text, bool matchCase);
int32_t FindText(const CellBasic& list, int32_t from, std::u16string_view text, bool matchCase);
int32_t FindTextBack(const SectionBase& section, int32_t from, std::u16string_view text, bool matchCase);
int32_t FindTextBack(const CellBasic& list, int32_t from, std::u16string_view text, bool matchCase);

// The character (or object placeholder, with its object) at a document position.
bool CharAtPos(const SectionBase& section, int32_t position, char16_t& ch, IDObject*& object);
bool CharAtPos(const CellBasic& list, int32_t position, char16_t& ch, IDObject*& object);

// What lies under a point: a set of LinkAtFlag. Notes the link or image found as the
// document's hover link or object; the document form also switches the fonts of the old
// and new hover link when the style sheet has :hover rules.
uint8_t LinkAt(SectionBase& section, Canvas& canvas, int32_t x, int32_t y, LinkHit& hit);
uint8_t LinkAt(CellBasic& list, Canvas& canvas, int32_t x, int32_t y, LinkHit& hit);
uint8_t LinkAt(SectionList& document, Canvas& canvas, int32_t x, int32_t y, LinkHit& hit);

// The image or panel under a point, with the point relative to it.
bool ObjectAt(const SectionBase& section, int32_t x, int32_t y, IDObject*& object, int32_t& xInside,
              int32_t& yInside);
bool ObjectAt(const CellBasic& list, int32_t x, int32_t y, IDObject*& object, int32_t& xInside, int32_t& yInside);

// The text of the document's selection (Settings.SelStart to SelEnd): its length (object
// placeholders left out), and the text copied into `buffer` of `capacity` characters,
// terminated with 0 (answers the length stored + 1). Line ends become CR LF.
int32_t SelectedTextLength(const SectionList& document);
int32_t CopySelectedText(const SectionList& document, char16_t* buffer, int32_t capacity);

}  // namespace folium
