#pragma once
// Where the names a document gives other files lead: its pictures, style sheets and links.
// One object per document answers for all of them, the way a browser reads such names:
// relative to the document's own address, or to the address its base element names.
//
// Names are URLs, but documents also write local paths, with backslashes as separators;
// both are taken. On this platform a file: URL names an absolute path: "file:///srv/a.css"
// is /srv/a.css, and so are "file:/srv/a.css" and "file://localhost/srv/a.css"; a file: URL
// of any other host names nothing that can be read here.
//
// Pure text functions, apart from the current folder, from which a relative document path
// starts. Nothing here touches the file system beyond asking for that folder.
#include <string>
#include <string_view>

namespace folium {

class DocumentNames {
 public:
  // Names are taken relative to the current folder.
  DocumentNames();
  // `documentFile`: the path of the document's file; relative paths start from the current
  // folder. A path that ends in a separator names a folder, and names are taken inside it.
  explicit DocumentNames(std::string_view documentFile);
  // Names are taken inside `folder` (the current folder when empty).
  static DocumentNames InFolder(std::string_view folder);

  // The href of the document's base element: names resolve against it from now on, and
  // it is itself resolved against the document. An empty href changes nothing; "DosPath"
  // (any case) takes names from the current folder.
  void SetBase(std::string_view href);
  bool HasBase() const { return hasBase_; }

  // A folder that names rooted at "/" are found under, as a web server finds a site's
  // files; none when empty.
  std::string ServerRoot;

  // The absolute URL a name stands for ("file:///docs/a%20b.png", "http://host/x.css"),
  // with "." and ".." resolved. Blanks around the name do not count, and backslashes are
  // slashes in a name without a scheme or of the file, http, https or ftp scheme. A name
  // of any other scheme ("mailto:", "data:") stays as written; an empty name gives an
  // empty result.
  std::string Url(std::string_view name) const;
  // The local file a name stands for: the path of its file: URL with the escapes decoded,
  // the query and fragment dropped. Empty when the name leads to no file on this machine.
  std::string LocalPath(std::string_view name) const;
  // Where a link leads: its URL when the document names a base, else the name as written,
  // which a PDF reader takes relative to the PDF. A link to a name inside the document
  // ("#name") is for the caller to tell apart first.
  std::string LinkUrl(std::string_view href) const;

  // `name` resolved against the absolute URL `base`, as Url does against the document.
  static std::string Resolve(std::string_view base, std::string_view name);
  // The file: URL of an absolute local path; the bytes that would not read back are
  // escaped ("/a b/%.png" gives "file:///a b/%25.png").
  static std::string FileUrl(std::string_view absolutePath);
  // The local path of an absolute URL; empty unless it is a file: URL of this machine.
  static std::string PathOfFileUrl(std::string_view url);

 private:
  std::string documentUrl_;
  std::string baseUrl_;  // what names resolve against: the document's URL or its base
  bool hasBase_ = false;
};

}  // namespace folium
