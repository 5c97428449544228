/*
 * Turns the text of a PDF into a tree of values and answers lookups on it. The constructor does
 * all the parsing: it finds each object header and trailer in the text, sets the shared cursor
 * pos_ just behind it and lets ParseValue descend from there. Each parsing helper leaves pos_
 * behind what it consumed, which is what lets them call one another. Afterwards the const lookups
 * work on the stored values alone, and give null for what is absent.
 */
#pragma once
// A small reader of the objects of a PDF file that qpdf has written out plainly
// (qpdf --qdf --object-streams=disable): enough of the syntax to follow annotations,
// destinations and the outline tree in tests.
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace folium::test {

// One parsed value; kind tells which of the other fields carry meaning. A fresh value is Null,
// which is also what parsing at the end of the data gives.
struct PdfValue {
  enum class Kind { Null, Number, Name, String, Ref, Array, Dict, Other };
  Kind kind = Kind::Null;
  double number = 0;
  std::string text;  // name (without "/"), string bytes, or the other token
  int ref = 0;       // object number of a reference
  std::vector<PdfValue> items;
  std::map<std::string, PdfValue> keys;

  // Null when the key is absent, and so for any value that is not a dictionary, as its keys stay
  // empty.
  const PdfValue* Get(const std::string& key) const {
    auto it = keys.find(key);
    return it == keys.end() ? nullptr : &it->second;
  }
  bool IsName(std::string_view name) const { return kind == Kind::Name && text == name; }
};

class PdfObjectReader {
 public:
  explicit PdfObjectReader(std::string data) : data_(std::move(data)) {
    for (size_t at = 0; (at = data_.find(" 0 obj", at)) != std::string::npos; at += 6) {
      size_t start = at;
      while (start > 0 && std::isdigit(static_cast<unsigned char>(data_[start - 1]))) --start;
      // A header counts only if digits stand before " 0 obj" and begin a line, so the same words
      // in the middle of a line are passed over.
      if (start == at || (start > 0 && data_[start - 1] != '\n')) continue;
      const int number = std::atoi(data_.c_str() + start);
      pos_ = at + 6;
      // A number met again replaces the earlier object, so the last definition in the file wins;
      // trailers below follow the same rule.
      objects_[number] = ParseValue();
    }
    for (size_t at = 0; (at = data_.find("trailer", at)) != std::string::npos; at += 7) {
      pos_ = at + 7;
      trailer_ = ParseValue();
    }
  }

  // The pointer leads into this reader's own map, so the reader must outlive it.
  const PdfValue* Object(int number) const {
    auto it = objects_.find(number);
    return it == objects_.end() ? nullptr : &it->second;
  }
  // A reference followed to its object; any other value as it is.
  const PdfValue* Resolve(const PdfValue* value) const {
    // Follows one step only: a reference that leads to another reference comes back as that
    // reference.
    return value && value->kind == PdfValue::Kind::Ref ? Object(value->ref) : value;
  }
  const PdfValue* Catalog() const { return Resolve(trailer_.Get("Root")); }
  // Object numbers of the pages in order.
  std::vector<int> PageNumbers() const {
    std::vector<int> pages;
    if (const PdfValue* catalog = Catalog()) AddPages(catalog->Get("Pages"), pages, 0);
    return pages;
  }

 private:
  void AddPages(const PdfValue* node, std::vector<int>& pages, int depth) const {
    const PdfValue* value = Resolve(node);
    // The depth limit ends the walk when Kids lead back to an ancestor.
    if (!value || depth > 32) return;
    if (value->Get("Type") && value->Get("Type")->IsName("Page")) {
      // The number comes from the reference in Kids, not from the page dictionary, which doesn't
      // hold its own.
      pages.push_back(node->ref);
      return;
    }
    if (const PdfValue* kids = value->Get("Kids")) {
      for (const PdfValue& kid : kids->items) AddPages(&kid, pages, depth + 1);
    }
  }

  void SkipBlanks() {
    while (pos_ < data_.size()) {
      const char c = data_[pos_];
      if (c == '%') {
        while (pos_ < data_.size() && data_[pos_] != '\n') ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else {
        return;
      }
    }
  }

  static bool IsDelimiter(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
  }

  std::string Token() {
    const size_t start = pos_;
    while (pos_ < data_.size() && !IsDelimiter(data_[pos_])) ++pos_;
    return data_.substr(start, pos_ - start);
  }

  PdfValue ParseValue() {
    SkipBlanks();
    PdfValue v;
    if (pos_ >= data_.size()) return v;
    const char c = data_[pos_];
    // Tested before the single "<" below, or a dictionary would be read as a hex string.
    if (data_.compare(pos_, 2, "<<") == 0) {
      pos_ += 2;
      v.kind = PdfValue::Kind::Dict;
      for (SkipBlanks(); pos_ < data_.size() && data_.compare(pos_, 2, ">>") != 0; SkipBlanks()) {
        // The key needs its own statement: in an assignment C++17 evaluates the right side first,
        // which would read the value before the key.
        PdfValue key = ParseValue();
        v.keys[key.text] = ParseValue();
      }
      pos_ += 2;
    } else if (c == '[') {
      ++pos_;
      v.kind = PdfValue::Kind::Array;
      for (SkipBlanks(); pos_ < data_.size() && data_[pos_] != ']'; SkipBlanks()) v.items.push_back(ParseValue());
      ++pos_;
    } else if (c == '/') {
      ++pos_;
      v.kind = PdfValue::Kind::Name;
      v.text = Token();
    } else if (c == '(') {
      v.kind = PdfValue::Kind::String;
      v.text = LiteralString();
    } else if (c == '<') {
      v.kind = PdfValue::Kind::String;
      v.text = HexString();
    } else {
      const std::string token = Token();
      if (token.empty()) {
        // A stray delimiter yields an empty token; stepping over it keeps the loops above moving
        // forward.
        ++pos_;
        v.kind = PdfValue::Kind::Other;
        return v;
      }
      if (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-' || token[0] == '.' || token[0] == '+') {
        v.kind = PdfValue::Kind::Number;
        v.number = std::strtod(token.c_str(), nullptr);
        TakeReference(v);
      } else {
        v.kind = token == "null" ? PdfValue::Kind::Null : PdfValue::Kind::Other;
        v.text = token;
      }
    }
    return v;
  }

  // "12 0 R" read as one reference.
  void TakeReference(PdfValue& v) {
    // Looks ahead and goes back if no R follows: in "[0 0 612 792]" the first 0 is followed by 0
    // and then 6, so it stays a number.
    const size_t saved = pos_;
    SkipBlanks();
    const std::string generation = Token();
    SkipBlanks();
    if (!generation.empty() && std::isdigit(static_cast<unsigned char>(generation[0])) && pos_ < data_.size() &&
        data_[pos_] == 'R' && (pos_ + 1 >= data_.size() || IsDelimiter(data_[pos_ + 1]))) {
      ++pos_;
      v.kind = PdfValue::Kind::Ref;
      v.ref = static_cast<int>(v.number);
      return;
    }
    pos_ = saved;
  }

  std::string LiteralString() {
    std::string s;
    int depth = 0;
    for (++pos_; pos_ < data_.size(); ++pos_) {
      const char c = data_[pos_];
      if (c == '\\' && pos_ + 1 < data_.size()) {
        const char e = data_[++pos_];
        switch (e) {
          case 'n': s.push_back('\n'); break;
          case 'r': s.push_back('\r'); break;
          case 't': s.push_back('\t'); break;
          default:
            if (e >= '0' && e <= '7') {
              int value = 0;
              for (int i = 0; i < 3 && pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '7'; ++i) {
                value = value * 8 + (data_[pos_++] - '0');
              }
              // The digit loop stops one past the escape and the outer loop steps again, hence the
              // step back. For \101 the value runs 1, 8, 65, giving "A".
              --pos_;
              s.push_back(static_cast<char>(value));
            } else {
              s.push_back(e);
            }
        }
      } else if (c == '(') {
        ++depth;
        s.push_back(c);
      } else if (c == ')') {
        // Only a parenthesis with no open partner ends the string: (a(b)c) gives a(b)c.
        if (depth-- == 0) break;
        s.push_back(c);
      } else {
        s.push_back(c);
      }
    }
    ++pos_;
    return s;
  }

  std::string HexString() {
    std::string digits;
    for (++pos_; pos_ < data_.size() && data_[pos_] != '>'; ++pos_) {
      if (std::isxdigit(static_cast<unsigned char>(data_[pos_]))) digits.push_back(data_[pos_]);
    }
    ++pos_;
    // An odd last digit is taken as if 0 followed: <4A7> gives the bytes 4A and 70.
    if (digits.size() % 2) digits.push_back('0');
    std::string s;
    for (size_t i = 0; i < digits.size(); i += 2) s.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return s;
  }

  std::string data_;
  size_t pos_ = 0;
  std::map<int, PdfValue> objects_;
  PdfValue trailer_;
};

}  // namespace folium::test
