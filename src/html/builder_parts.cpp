// The document builder: tables, whose reading lives in the table builder.
#include "html/document_builder.h"
#include "html/table_builder.h"

namespace folium {

void DocumentBuilder::ParseTable() { TableBuilder(*this).Read(); }

}  // namespace folium
