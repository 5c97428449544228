#pragma once
// What the host (the viewer) hears of and answers while a document is built: the head
// elements it may act on, the scripts and objects it may run or embed, the sources it
// may supply itself, and where local names are found. Every hook is optional.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/document_names.h"

namespace folium {

struct BuilderHooks {
  // <link rel rev href>, after a linked style sheet was read; href as expanded.
  std::function<void(const std::string& rel, const std::string& rev, const std::string& href)> OnLink;
  // <meta http-equiv name content>.
  std::function<void(const std::string& httpEquiv, const std::string& name, const std::string& content)> OnMeta;
  // <bgsound src loop>.
  std::function<void(const std::string& src, int loop, bool terminate)> OnSound;
  // A comment <!--#command name=value ...-->; the text returned is read in its place.
  std::function<std::string(const std::string& command, std::vector<std::string> params)> OnInclude;
  // The contents of a script element; without a hook scripts are skipped.
  std::function<void(const std::string& name, const std::string& contentType, const std::string& src,
                     const std::string& script)>
      OnScript;
  // An object element with its attribute and PARAM lines ("NAME=value"); answers whether
  // the host shows the object itself (then its fallback content is skipped). Without a
  // hook the fallback content is read.
  std::function<bool(const std::vector<std::string>& attributes, const std::vector<std::string>& params)>
      OnObject;
  // The text of a linked style sheet the host supplies itself; nothing to read it from
  // the file system.
  std::function<std::optional<std::string>(const std::string& href)> OnStreamRequest;
  // The file name of a linked style sheet the document names, which the host may change;
  // without a hook, the local path Names gives.
  std::function<std::string(const std::string& name)> ExpandName;
  // Parse progress in percent.
  std::function<void(int percent)> OnProgress;

  // Where the document's names lead: from its own file (the current folder when not
  // told), and from its base element once the builder reads one.
  DocumentNames Names;
};

}  // namespace folium
