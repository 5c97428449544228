#pragma once
// FmMain: the one window of folium-window. The user picks an HTML file, a paper size and
// an orientation and presses Convert; a Folium converter with the window's stored
// settings writes Output.pdf in the current working folder, while the status label and
// the progress bar follow its events.
#include <QWidget>

#include "converter/folium.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace folium {

class FmMain : public QWidget {
  Q_OBJECT

 public:
  // The settings stored with the window: a fixed creation date, 26 February 2011, 15:46:27.
  static constexpr double kStoredCreationDate = 40600.6572574768;

  // Converts through viewers the factory makes (the program gives CreateDocumentViewer).
  explicit FmMain(Folium::ViewerFactory viewers, QWidget* parent = nullptr);
  ~FmMain() override;

  folium::Folium& Converter() { return folium_; }

  // The controls, by their names in the window.
  QPushButton* btnConvert = nullptr;
  QLineEdit* EditFile = nullptr;
  QToolButton* btnZoek = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* cbSize = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* cbOrient = nullptr;
  QLabel* lblStatus = nullptr;
  QProgressBar* ProBar = nullptr;
  QCheckBox* cbOpen = nullptr;

  // The elapsed time as the user's long time format shows a time of day, without
  // am/pm marker and time zone: 0:00:04 for four seconds in an English locale.
  static QString FormatElapsed(qint64 milliseconds);

 private slots:
  void EditFileChange();
  void btnZoekClick();
  void btnConvertClick();

 private:
  void CreateControls();
  void WireConverter();
  void SetStatus(const QString& text);
  void ShowMessage(bool error, const QString& text);

  folium::Folium folium_;
  bool converting_ = false;
};

}  // namespace folium
