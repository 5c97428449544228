// Arbitrary bytes as a metafile: loading, walking and replaying must never read outside
// the data, whatever the header and records claim.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "platform/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<folium::Metafile> m =
      folium::Metafile::FromBytes(std::vector<uint8_t>(data, data + size));
  if (!m) return 0;
  size_t total = 0;
  m->Enumerate([&](const folium::EmfRecord& r) {
    total += r.size();
    return true;
  });
  folium::Canvas screen;
  m->DrawOnto(screen, 3, 4);
  folium::Metafile copy(100, 100);
  {
    folium::MetafileCanvas canvas(copy);
    m->DrawOnto(canvas, -7, 9);
  }
  copy.Enumerate([](const folium::EmfRecord&) { return true; });
  return 0;
}
