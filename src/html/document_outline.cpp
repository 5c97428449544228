/*
 * Scans HTML source once into a flat list of element nodes, then turns each node's list of
 * children into facts about what follows each child, keyed by start tag position. The reader keeps
 * a stack of open elements, and whatever is on top receives the next child or text. The bottom
 * entry is the document itself and is never popped, so there is always a parent. All work happens
 * in the constructor; later lookups need neither the source nor the nodes.
 */
#include "html/document_outline.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
constexpr bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':';
}

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// These never have contents, so Read() takes them off the stack as soon as they are recorded.
bool IsVoid(std::string_view n) {
  return OneOf(n, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source",
                   "track", "wbr", "basefont", "frame", "isindex", "keygen", "spacer"});
}

// Elements whose contents are text to their end tag, never markup.
bool IsRawText(std::string_view n) {
  return OneOf(n, {"script", "style", "textarea", "title", "xmp", "plaintext", "listing"});
}

bool ClosesParagraph(std::string_view n) {
  return OneOf(n, {"address", "article", "aside", "blockquote", "center", "dir", "div", "dl", "fieldset",
                   "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "li",
                   "main", "menu", "nav", "ol", "p", "pre", "section", "table", "ul", "dd", "dt"});
}

// Links between nodes are indices into the reader's vector, because pointers would dangle when it
// grows. The text flag covers only text directly inside the element, not text in its descendants.
struct Node {
  std::string name;
  int32_t pos = 0;
  int parent = -1;
  std::vector<int> children;
  bool text = false;
};

class OutlineReader {
 public:
  explicit OutlineReader(std::string_view s) : s_(s) {
    nodes_.push_back(Node{});  // the document itself
    open_.push_back(0);
  }

  // Gives its node list away by move, so a reader can be read only once.
  std::vector<Node> Read() {
    size_t i = 0;
    const size_t n = s_.size();
    while (i < n) {
      const char c = s_[i];
      if (c != '<') {
        // White space alone does not count as text: "<p> </p>" still comes out as empty.
        if (!IsSpace(c)) nodes_[open_.back()].text = true;
        ++i;
        continue;
      }
      if (s_.substr(i, 4) == "<!--") {
        const size_t end = s_.find("-->", i + 4);
        // A comment that is never closed runs to the end of the source.
        i = end == std::string_view::npos ? n : end + 3;
        continue;
      }
      if (i + 1 < n && (s_[i + 1] == '!' || s_[i + 1] == '?')) {
        i = SkipTag(i);
        continue;
      }
      const bool endTag = i + 1 < n && s_[i + 1] == '/';
      size_t j = i + (endTag ? 2 : 1);
      const size_t nameStart = j;
      while (j < n && IsNameChar(s_[j])) ++j;
      if (j == nameStart) {
        // A "<" that starts no tag is text.
        nodes_[open_.back()].text = true;
        ++i;
        continue;
      }
      std::string name(s_.substr(nameStart, j - nameStart));
      // The name lists and Close() compare exactly, so names must be lower case from here on.
      for (char& ch : name) ch = ascii::ToLower(ch);
      const int32_t pos = static_cast<int32_t>(i);
      i = SkipTag(i);
      if (endTag) {
        Close(name);
        continue;
      }
      // Void elements are opened too: that lets an hr end a paragraph and enters the element among
      // its parent's children. Popping it at once keeps what follows from becoming its contents.
      Open(name, pos);
      if (IsVoid(name)) {
        open_.pop_back();
      } else if (IsRawText(name)) {
        // Looks for the element's own end tag only; any other "</" is stepped over as content. The
        // index is left at the end tag, so the main loop reads it and closes the element.
        const std::string closing = "</" + name;
        size_t k = i;
        for (;;) {
          k = s_.find("</", k);
          if (k == std::string_view::npos || ascii::StartsWithIgnoreCase(s_.substr(k), closing)) break;
          k += 2;
        }
        if (k != i && k != std::string_view::npos) nodes_[open_.back()].text = true;
        if (k == std::string_view::npos) k = n;
        i = k;
      }
    }
    return std::move(nodes_);
  }

 private:
  // Past the ">" that ends the tag at `i`, quotes respected.
  size_t SkipTag(size_t i) const {
    // A ">" inside a quoted value does not end the tag: "<div a='>'>" ends at the second one. A
    // tag that never ends takes the rest of the source.
    char quote = 0;
    for (size_t k = i + 1; k < s_.size(); ++k) {
      const char c = s_[k];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        // Only a quote that starts an attribute value opens one.
        if (s_[k - 1] == '=' || IsSpace(s_[k - 1])) quote = c;
      } else if (c == '>') {
        return k + 1;
      }
    }
    return s_.size();
  }

  std::string_view Top() const { return nodes_[open_.back()].name; }

  // Closes open elements up to and including the innermost `name`, unless one of
  // `boundaries` is found first.
  void CloseUpTo(std::initializer_list<std::string_view> names, std::initializer_list<std::string_view> boundaries) {
    // Stops before index 0 to keep the document node open. The resize also drops everything opened
    // inside the match: with ul, li and b open, a new li leaves just ul.
    for (size_t k = open_.size(); k-- > 1;) {
      const std::string_view n = nodes_[open_[k]].name;
      if (OneOf(n, names)) {
        open_.resize(k);
        return;
      }
      if (OneOf(n, boundaries)) return;
    }
  }

  void Open(const std::string& name, int32_t pos) {
    // The second list in each call keeps nested structures apart: an li in an inner ul stops at
    // that ul and leaves the outer li open.
    if (ClosesParagraph(name)) CloseUpTo({"p"}, {"table", "td", "th", "li", "div", "blockquote", "body"});
    if (name == "li") CloseUpTo({"li"}, {"ul", "ol", "menu", "dir", "table"});
    if (name == "dt" || name == "dd") CloseUpTo({"dt", "dd"}, {"dl", "table"});
    if (name == "tr") CloseUpTo({"tr"}, {"table", "thead", "tbody", "tfoot"});
    if (name == "td" || name == "th") CloseUpTo({"td", "th"}, {"tr", "table"});
    if (name == "thead" || name == "tbody" || name == "tfoot") CloseUpTo({"thead", "tbody", "tfoot"}, {"table"});
    if (name == "option") CloseUpTo({"option"}, {"select"});
    // Taken only after the implied ends above, which may change the top of the stack. In
    // "<ul><li>one<li>two" the second li thus gets ul as its parent, not the first li.
    const int parent = open_.back();
    Node node;
    node.name = name;
    node.pos = pos;
    node.parent = parent;
    nodes_.push_back(std::move(node));
    const int index = static_cast<int>(nodes_.size() - 1);
    nodes_[parent].children.push_back(index);
    open_.push_back(index);
  }

  // An end tag that matches no open element changes nothing; one that does also closes whatever
  // was left open inside.
  void Close(const std::string& name) {
    for (size_t k = open_.size(); k-- > 1;) {
      if (nodes_[open_[k]].name == name) {
        open_.resize(k);
        return;
      }
    }
  }

  std::string_view s_;
  std::vector<Node> nodes_;
  std::vector<int> open_;
};

}  // namespace

DocumentOutline::DocumentOutline(std::string_view source) {
  const std::vector<Node> nodes = OutlineReader(source).Read();
  facts_.reserve(nodes.size());
  // The keys are views of the names held in nodes, which stays unchanged and outlives this map.
  std::unordered_map<std::string_view, int> later;
  for (const Node& parent : nodes) {
    later.clear();
    const int count = static_cast<int>(parent.children.size());
    // Going backwards, the map holds how many children of each name come later. For children p, p,
    // div: the div gets 0 and 0, the second p 1 and 0, the first p 2 and 1.
    for (int k = count; k-- > 0;) {
      const Node& child = nodes[static_cast<size_t>(parent.children[static_cast<size_t>(k)])];
      int& ofType = later[child.name];
      facts_[child.pos] = OutlineFacts{count - 1 - k, ofType, child.children.empty() && !child.text};
      ++ofType;
    }
  }
}

std::optional<OutlineFacts> DocumentOutline::At(int32_t tagPos) const {
  auto it = facts_.find(tagPos);
  if (it == facts_.end()) return std::nullopt;
  return it->second;
}

}  // namespace folium
