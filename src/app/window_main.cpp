// folium-window: the desktop window around the converter.
#include <QApplication>

#include "app/fm_main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Folium");
  QApplication::setDesktopFileName("folium-window");
  folium::FmMain window(folium::CreateDocumentViewer);
  window.show();
  return QApplication::exec();
}
