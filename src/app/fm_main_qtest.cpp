// The window driven as a user drives it, on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/fm_main.h"
#include "platform/canvas.h"

namespace folium {
namespace {

QString Tmp() {
  const QString dir = QStringLiteral(FOLIUM_TEST_TMP);
  QDir().mkpath(dir);
  return dir;
}

// Replaces an existing file; the bytes are on disk on return, as the QFile closes when it goes out
// of scope. A folder within `name` must exist already.
QString WriteFile(const QString& name, const QByteArray& bytes) {
  const QString path = Tmp() + "/" + name;
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  return path;
}

// The window is under test here, not HTML loading: its viewers lay every file out as two
// pages with a line of text each.
class TwoPageViewer : public PagedViewer {
 public:
  void LoadHtmlFile(const std::string&) override {}
  void LoadHtmlText(std::string, const std::string&) override {}
  void SetDefBackground(ColorRef) override {}
  std::optional<MetafileList> PaginateToMetafiles(int32_t width, int32_t height) override {
    MetafileList pages;
    for (const char16_t* text : {u"First page", u"Second page"}) {
      // The canvas ends with each turn of the loop, so none is open on a page while the list
      // grows.
      MetafileCanvas canvas(pages.emplace_back(width, height));
      canvas.TextOut(20, 20, text);
    }
    return pages;
  }
};

Folium::ViewerFactory Viewers() {
  return [] { return std::make_unique<TwoPageViewer>(); };
}

// Clicks a button the way a user does and collects the text of every message box the
// click shows, closing each.
QStringList ClickAndCollectMessages(QPushButton* button) {
  // A message box runs its own event loop inside the click, so mouseClick returns only after the
  // box is closed. The timer has to be running before the click to do that from within the loop.
  QStringList messages;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&messages] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      messages << box->text();
      // Ends the box's exec, so the next tick does not collect the same box again.
      box->done(QMessageBox::Ok);
    }
  });
  poll.start();
  QTest::mouseClick(button, Qt::LeftButton);
  poll.stop();
  return messages;
}

}  // namespace

class FmMainTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test. The window writes to the relative name Output.pdf, hence
  // the change of folder; removing the old file makes its later existence proof that this test
  // wrote it.
  void init() {
    QDir::setCurrent(Tmp());
    QFile::remove(Tmp() + "/Output.pdf");
    html_ = WriteFile("page.html", "<html><body><h1>Heading</h1><p>Some text.</p></body></html>");
  }

  void controlsAndStoredSettings() {
    FmMain w(Viewers());
    QCOMPARE(w.windowTitle(), QString("Folium"));
    QCOMPARE(w.size(), QSize(358, 179));
    QCOMPARE(w.btnConvert->geometry(), QRect(76, 140, 75, 25));
    QCOMPARE(w.ProBar->geometry(), QRect(200, 144, 145, 17));
    QCOMPARE(w.btnZoek->text(), QString("Zoek"));
    QCOMPARE(w.btnZoek->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w.cbOpen->text(), QString("Open when finished"));
    QCOMPARE(w.cbSize->count(), 3);
    QCOMPARE(w.cbSize->itemText(2), QString("A3"));
    QCOMPARE(w.cbOrient->itemText(1), QString("Landscape"));
    QCOMPARE(w.Converter().PDFFile, std::string("Output.pdf"));
    QCOMPARE(w.Converter().CreationDate, 40600.6572574768);
    QCOMPARE(w.Converter().Author, std::string("Dravenna"));
    QVERIFY(w.ProBar->isHidden());
  }

  void convertFollowsTheEditField() {
    FmMain w(Viewers());
    QVERIFY(!w.btnConvert->isEnabled());
    // Typed key by key, so the check runs for each partial name and the button comes on only with
    // the last character.
    QTest::keyClicks(w.EditFile, html_);
    QVERIFY(w.btnConvert->isEnabled());
    QTest::keyClicks(w.EditFile, "x");
    QVERIFY(!w.btnConvert->isEnabled());
    w.EditFile->setText(Tmp());  // a folder is not a file
    QVERIFY(!w.btnConvert->isEnabled());
  }

  void conversionWritesOutputPdfAndTellsTheTime() {
    FmMain w(Viewers());
    w.show();
    QTest::keyClicks(w.EditFile, html_);
    w.cbSize->setCurrentIndex(2);
    w.cbOrient->setCurrentIndex(1);
    int progressReports = 0;
    // The window's own handler is kept and called first; replacing it outright would leave the
    // progress bar still. A failed check inside the lambda returns from the lambda only, but still
    // fails the test.
    const auto previous = w.Converter().OnProgressEvent;
    w.Converter().OnProgressEvent = [&](Folium& f, int32_t min, int32_t max, int32_t position) {
      previous(f, min, max, position);
      ++progressReports;
      QVERIFY(w.ProBar->isVisible());
      QCOMPARE(w.ProBar->value(), position);
    };
    const QStringList messages = ClickAndCollectMessages(w.btnConvert);
    // Position 2 of the sizes and position 1 of the orientations must arrive as these enum values.
    QCOMPARE(w.Converter().PaperSize, foA3);
    QCOMPARE(w.Converter().Orientation, foLandscape);
    QVERIFY(QFileInfo(Tmp() + "/Output.pdf").isFile());
    QCOMPARE(messages.size(), 1);
    // The time differs from run to run, so only its shape is checked.
    QVERIFY2(QRegularExpression("^Ready!\n\nTime: \\d+:\\d\\d:\\d\\d\n\n").match(messages[0]).hasMatch(),
             qPrintable(messages[0]));
    QVERIFY(messages[0].endsWith(QFileInfo(Tmp() + "/Output.pdf").absoluteFilePath()));
    // The viewer gives two pages; more reports than pages are accepted.
    QVERIFY(progressReports >= 2);
    QVERIFY(w.ProBar->isHidden());
    QCOMPARE(w.lblStatus->text(), QString());
  }

  void missingFileShowsTheConvertersMessageAndTheWindowStaysUsable() {
    FmMain w(Viewers());
    w.show();
    // The file exists while its name is typed, which enables Convert. Deleting it changes no text,
    // so the button stays enabled and the click reaches the converter, whose exception text
    // becomes the message.
    const QString doomed = WriteFile("doomed.html", "<p>soon gone");
    QTest::keyClicks(w.EditFile, doomed);
    QFile::remove(doomed);
    QCOMPARE(ClickAndCollectMessages(w.btnConvert), QStringList{"HTML bestand niet gevonden"});
    QVERIFY(!QFileInfo(Tmp() + "/Output.pdf").exists());

    // Usable afterwards: the next click converts.
    w.EditFile->setText(html_);
    // The failed conversion left the button disabled, as the file was gone; the new name enables
    // it again.
    QVERIFY(w.btnConvert->isEnabled());
    const QStringList messages = ClickAndCollectMessages(w.btnConvert);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].startsWith("Ready!"));
    QVERIFY(QFileInfo(Tmp() + "/Output.pdf").isFile());
  }

  void openWhenFinishedCallsTheOpenerWithoutAMessage() {
    // A stand-in opener on the PATH writes down what it was asked to open.
    const QString bin = Tmp() + "/bin";
    QDir().mkpath(bin);
    const QString seen = Tmp() + "/opened.txt";
    QFile::remove(seen);
    // The script writes to a .part file and renames it, so that opened.txt is complete as soon as
    // it exists. arg() fills in every %1 with the same path.
    const QString opener = WriteFile("bin/xdg-open", QString("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part'\nmv '%1.part' '%1'\n")
                                                         .arg(seen)
                                                         .toUtf8());
    // Without the execute right the shell script could not be started by name.
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // Placed in front, so this opener is found before one installed on the system.
    qputenv("PATH", bin.toUtf8() + ":" + oldPath);

    FmMain w(Viewers());
    w.show();
    w.EditFile->setText(html_);
    w.cbOpen->setChecked(true);
    const QStringList messages = ClickAndCollectMessages(w.btnConvert);
    // The opener is a separate process and may still be running when the click returns, so the
    // test waits up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(seen).exists(), 5000);
    qputenv("PATH", oldPath);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join("|")));
    QFile file(seen);
    file.open(QIODevice::ReadOnly);
    // The opener receives the name just as PDFFile holds it, relative to the current folder.
    QCOMPARE(QString::fromUtf8(file.readAll()), QString("Output.pdf"));
  }

  void elapsedTimeInTheLongFormat() {
    // FormatElapsed follows the default locale, so it is pinned for the expected texts.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(FmMain::FormatElapsed(4000), QString("0:00:04"));
    // 3,723,000 ms are 3600 + 120 + 3 seconds.
    QCOMPARE(FmMain::FormatElapsed(3723000), QString("1:02:03"));
    QLocale::setDefault(QLocale::system());
  }

 private:
  // The path of the page init() writes, not its HTML.
  QString html_;
};

}  // namespace folium

// Supplies main with a QApplication, which widgets need.
QTEST_MAIN(folium::FmMainTest)
#include "fm_main_qtest.moc"
