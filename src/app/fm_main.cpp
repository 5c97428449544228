/*
 * Builds a small fixed-size window around one Folium converter and runs each conversion on the
 * window's own thread, from the click on Convert until a message box or the opened PDF. The
 * constructor makes the controls, then gives the converter its settings and events, so the
 * handlers find the label and the bar in place. Because the thread is busy while converting, those
 * handlers and a process-wide hook let pending events run. User input therefore arrives in the
 * middle of a conversion, and converting_ keeps Convert disabled until it ends.
 */
#include "app/fm_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTime>
#include <QToolButton>
#include <exception>

#include "platform/host_hooks.h"

namespace folium {
namespace {

constexpr int kClientWidth = 358;
constexpr int kClientHeight = 179;
// The window's 8-point font is 11 pixels high.
constexpr int kFontPixelHeight = 11;

void LetPendingEventsRun() { QCoreApplication::processEvents(); }

// Returns the control with its own type, so that making, placing and storing it fit in one
// statement.
template <class Control>
Control* Place(Control* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  return control;
}

}  // namespace

FmMain::FmMain(Folium::ViewerFactory viewers, QWidget* parent)
    : QWidget(parent), folium_(std::move(viewers)) {
  setWindowTitle("Folium");
  QFont font = QApplication::font();
  font.setPixelSize(kFontPixelHeight);
  setFont(font);
  setFixedSize(kClientWidth, kClientHeight);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  CreateControls();
  WireConverter();
  // Converting runs on this thread; letting pending events run keeps the window painted.
  SetProcessMessagesHook(LetPendingEventsRun);
  if (QScreen* screen = QApplication::primaryScreen()) {
    // On a free area of 1920 x 1040 at the origin the centres are (959, 519) and (178, 89), which
    // puts the window at (781, 430).
    move(screen->availableGeometry().center() - rect().center());
  }
  btnConvert->setEnabled(false);  // FormCreate
}

// The hook outlives the window unless it is taken back here.
FmMain::~FmMain() { SetProcessMessagesHook(nullptr); }

// Every control is a child of the window, which deletes it; the members are plain pointers.
// Creation order is also the tab order.
void FmMain::CreateControls() {
  btnConvert = Place(new QPushButton("Convert", this), 76, 140, 75, 25);
  connect(btnConvert, &QPushButton::clicked, this, &FmMain::btnConvertClick);
  EditFile = Place(new QLineEdit(this), 76, 16, 225, 21);
  connect(EditFile, &QLineEdit::textChanged, this, &FmMain::EditFileChange);
  btnZoek = Place(new QToolButton(this), 308, 16, 37, 22);
  btnZoek->setText("Zoek");
  btnZoek->setFocusPolicy(Qt::NoFocus);
  connect(btnZoek, &QToolButton::clicked, this, &FmMain::btnZoekClick);
  Label1 = Place(new QLabel("HTML file", this), 12, 20, 46, 13);
  cbSize = Place(new QComboBox(this), 76, 44, 69, 21);
  cbSize->addItems({"A4", "A5", "A3"});
  Label2 = Place(new QLabel("Papersize", this), 12, 48, 46, 13);
  Label3 = Place(new QLabel("Orientation", this), 12, 80, 51, 13);
  cbOrient = Place(new QComboBox(this), 76, 76, 145, 21);
  cbOrient->addItems({"Portrait", "Landscape"});
  lblStatus = new QLabel(this);
  lblStatus->move(184, 144);
  ProBar = Place(new QProgressBar(this), 200, 144, 145, 17);
  ProBar->hide();
  cbOpen = Place(new QCheckBox("Open when finished", this), 76, 108, 145, 17);
  // Labels hug their text, as the window's auto-sized captions do.
  for (QLabel* label : {Label1, Label2, Label3}) label->adjustSize();
}

void FmMain::WireConverter() {
  folium_.Author = "Dravenna";
  folium_.CreationDate = kStoredCreationDate;
  folium_.Extention = ".pdf";
  folium_.PDFFile = "Output.pdf";
  // The float nearest to 1.3.
  folium_.ScaleFactor = 1.29999995231628f;
  folium_.OnHtmlLoadStart = [this](Folium&) {
    SetStatus("Preparing HTML...");
    // setText only schedules a repaint; it appears once events run.
    LetPendingEventsRun();
  };
  folium_.OnHtmlLoadEnd = [this](Folium&) {
    SetStatus("HTML Done");
    LetPendingEventsRun();
  };
  folium_.OnStartPrepare = [this](Folium&) {
    SetStatus("Preparing Meta data...");
    LetPendingEventsRun();
  };
  folium_.OnEndPrepare = [this](Folium&) {
    SetStatus("");
    LetPendingEventsRun();
  };
  folium_.OnStartProgress = [this](Folium&) { ProBar->show(); };
  folium_.OnProgressEvent = [this](Folium&, int32_t min, int32_t max, int32_t position) {
    // The range goes first, since QProgressBar ignores a value outside its current range.
    ProBar->setMinimum(min);
    ProBar->setMaximum(max);
    ProBar->setValue(position);
    LetPendingEventsRun();
  };
  folium_.OnEndProgress = [this](Folium&) { ProBar->hide(); };
}

void FmMain::SetStatus(const QString& text) {
  lblStatus->setText(text);
  lblStatus->adjustSize();
}

void FmMain::EditFileChange() {
  // False for an empty field, a folder or a missing file. While converting, typing a valid name
  // does not enable the button either.
  btnConvert->setEnabled(!converting_ && QFileInfo(EditFile->text()).isFile());
}

void FmMain::btnZoekClick() {
  const QString name =
      QFileDialog::getOpenFileName(this, QString(), QString(), "Html files (*.htm *.html)");
  // Cancelling gives an empty name and keeps the field's text. A new name fires textChanged, which
  // updates Convert.
  if (!name.isEmpty()) EditFile->setText(name);
}

void FmMain::btnConvertClick() {
  QElapsedTimer elapsed;
  elapsed.start();
  folium_.HtmlFile = EditFile->text().toStdString();
  // The list positions are the enum values, so the order of the items in CreateControls matters:
  // position 2 is foA3.
  folium_.PaperSize = static_cast<PaperSize>(cbSize->currentIndex());
  folium_.Orientation = static_cast<Orientation>(cbOrient->currentIndex());
  // One conversion at a time: events run while it does, a second click among them.
  converting_ = true;
  btnConvert->setEnabled(false);
  QString message;
  bool failed = false;
  try {
    folium_.Convert();
    // Read after converting, so a tick set meanwhile still counts. No message is made here, so
    // success shows no box.
    if (cbOpen->isChecked()) {
      folium_.OpenPDF();
    } else {
      message = "Ready!\n\nTime: " + FormatElapsed(elapsed.elapsed()) + "\n\n" +
                QFileInfo(QString::fromStdString(folium_.PDFFile)).absoluteFilePath();
    }
  } catch (const std::exception& e) {
    failed = true;
    message = QString::fromUtf8(e.what());
  }
  // Cleared before EditFileChange, which would otherwise leave the button disabled.
  converting_ = false;
  EditFileChange();
  if (!message.isEmpty()) ShowMessage(failed, message);
}

void FmMain::ShowMessage(bool error, const QString& text) {
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, windowTitle(), text,
                  QMessageBox::Ok, this);
  box.exec();
}

QString FmMain::FormatElapsed(qint64 milliseconds) {
  QString format = QLocale().timeFormat(QLocale::LongFormat);
  // A duration has no time zone and no half of the day; without the marker, h counts
  // from 0 to 23.
  format.remove(QRegularExpression("\\s*(t+|[aA][pP])\\s*"));
  if (format.isEmpty()) format = "h:mm:ss";
  // Whole days drop out, which also keeps the number within the int addMSecs takes: 25 hours show
  // as 1:00:00.
  return QTime(0, 0).addMSecs(milliseconds % (24 * 3600 * 1000)).toString(format);
}

}  // namespace folium
