// Takes a picture of the wizard's window for the documentation: starts the window
// on a real display (an X server such as Xvfb), recognises a sample page that it
// paints itself, and saves what the screen shows of the window as a PNG, with the
// see-through corners transparent.
//
// Usage: vandrel_screenshot <engine library> <output.png>
//            [start | pdf | image | settings | running | recognition | saved | dialog]
//            [language code] [PDF file]
// (the screen to show, recognition by default; "running" is step 3 while the page is
// being recognised; "saved" is step 3 after saving the page as a PDF into a scratch
// folder; the interface language, de by default; a PDF file given with "pdf" is opened
// in the PDF step's viewer). Run with QT_SCALE_FACTOR set, the picture has that scale.
// The program's folder, with the language files, is the engine library's folder's parent.
#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "TAdvMetroTaskDialog.h"
#include "TFormMain.h"
#include "TMessageSink.h"
#include "TPanelPDF.h"
#include "TVandrelApplication.h"

namespace {

class StderrSink : public vandrel::app::TMessageSink {
 public:
  void ShowMessage(const QString& text) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  }
  // The error dialog is pictured on its own: it is saved to Output and closed.
  void ShowTaskDialog(const QString& instruction,
                      const QString& content,
                      const QString& footer) override {
    vandrel::app::TAdvMetroTaskDialog dialog(instruction, content, footer);
    QTimer::singleShot(500, &dialog, [&] {
      Saved = dialog.grab().save(Output);
      dialog.accept();
    });
    dialog.exec();
  }
  QString Output;
  bool Saved = false;
};

// Takes the saved document instead of the desktop's default application.
class IgnoreOpen : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE void Open(const QUrl&) {}
};

// Minutes of a meeting, in German or English to match the interface (whose
// language is the one checked for recognition), large enough for the engine to
// read comfortably.
QImage samplePage(const QString& language) {
  const bool german = language == QStringLiteral("de");
  QImage page(1240, 1754, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter p(&page);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::black);
  QFont heading(QStringLiteral("DejaVu Serif"));
  heading.setPixelSize(44);
  heading.setBold(true);
  p.setFont(heading);
  p.drawText(
      QRect(120, 140, 1000, 70), Qt::AlignLeft,
      german ? QStringLiteral("Protokoll der Sitzung") : QStringLiteral("Minutes of the meeting"));
  QFont body(QStringLiteral("DejaVu Serif"));
  body.setPixelSize(30);
  p.setFont(body);
  const QString text =
      german ? QStringLiteral(
                   "Am Montag trafen sich alle Mitglieder des Vereins im Gemeindehaus. "
                   "Der Vorsitzende begrüßte die Anwesenden und stellte die Tagesordnung vor.\n\n"
                   "Zuerst wurde der Bericht der Kassenprüfung verlesen. Die Kasse ist in "
                   "Ordnung, der Vorstand wurde einstimmig entlastet.\n\n"
                   "Danach ging es um das Sommerfest im Juli. Es soll wieder im Park "
                   "stattfinden; für Musik und Getränke ist bereits gesorgt.\n\n"
                   "Die nächste Sitzung findet am ersten Dienstag im Oktober statt.")
             : QStringLiteral(
                   "On Monday all members of the club met in the village hall. "
                   "The chair welcomed everyone and presented the agenda.\n\n"
                   "First the auditors' report was read. The accounts are in "
                   "order, and the board was discharged unanimously.\n\n"
                   "Then the summer party in July was discussed. It will again be held "
                   "in the park; music and drinks have already been arranged.\n\n"
                   "The next meeting takes place on the first Tuesday in October.");
  p.drawText(QRect(120, 260, 1000, 1300), Qt::AlignLeft | Qt::TextWordWrap, text);
  p.end();
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  vandrel::app::TVandrelApplication app(argc, argv);
  vandrel::app::TVandrelApplication::setApplicationName(QStringLiteral("Vandrel"));
  if (argc < 3 || argc > 6) {
    std::fprintf(stderr,
                 "usage: vandrel_screenshot <engine library> <output.png> "
                 "[start | pdf | image | settings | running | recognition | saved | dialog] "
                 "[language] "
                 "[PDF file]\n");
    return 2;
  }
  const QString screen =
      argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("recognition");
  const QString language = argc >= 5 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("de");
  const QString output = QString::fromLocal8Bit(argv[2]);
  const QString pdfFile = argc >= 6 ? QString::fromLocal8Bit(argv[5]) : QString();
  QTemporaryDir scratch;
  const QString sample = scratch.path() + QStringLiteral("/Sample.png");
  if (!samplePage(language).save(sample)) {
    return 1;
  }

  StderrSink sink;
  sink.Output = output;
  vandrel::app::TFormMainOptions options;
  options.ProgramDir = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteDir().absolutePath() +
                       QStringLiteral("/..");
  options.EngineFile = QString::fromLocal8Bit(argv[1]);
  options.SystemLocale = QLocale(QLocale::German, QLocale::Germany);
  options.Messages = &sink;
  options.SaveDialog = [&](const vandrel::app::TSaveDialogRequest& request) {
    return std::optional<vandrel::app::TSaveDialogAnswer>(
        {scratch.path() + QLatin1Char('/') + request.FileName, 1});
  };
  IgnoreOpen ignoreOpen;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &ignoreOpen, "Open");
  vandrel::app::TFormMain form(options);
  if (!form.FormCreate()) {
    return 1;
  }
  form.InitLanguage(language);
  form.show();

  int status = 1;
  // What the screen shows of the window, the see-through corners transparent.
  const auto shoot = [&] {
    const QPixmap shot =
        form.screen()->grabWindow(0, form.x(), form.y(), form.width(), form.height());
    QImage picture = shot.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRegion shape = form.mask();
    const qreal scale = picture.width() / qreal(form.width());
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        if (!shape.contains(QPoint(int(x / scale), int(y / scale)))) {
          picture.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
      }
    }
    status = picture.save(output) ? 0 : 1;
  };
  QTimer::singleShot(300, &form, [&] {
    const auto click = [&](const char16_t* tile) {
      if (auto* button = form.findChild<QAbstractButton*>(QString::fromUtf16(tile))) {
        button->click();
      }
    };
    if (screen == QStringLiteral("pdf")) {
      click(u"AdvMetroTilePDF");
      if (!pdfFile.isEmpty() && !form.PanelPDF().OpenDocument(pdfFile)) {
        form.close();
        return;
      }
    } else if (screen != QStringLiteral("start")) {
      click(u"AdvMetroTileImage");
      form.OpenImage(sample);
      if (screen != QStringLiteral("image")) {
        click(u"AdvMetroTileImageNext");
      }
    }
    if (screen == QStringLiteral("running")) {
      // Taken while the engine works; closing the window then stops the job.
      QTimer::singleShot(700, &form, [&] {
        shoot();
        form.close();
      });
      form.StartRecognition();
      return;
    }
    if (screen == QStringLiteral("recognition") || screen == QStringLiteral("saved")) {
      form.StartRecognition();
    }
    if (screen == QStringLiteral("saved")) {
      click(u"AdvMetroTilePreviewCreate");
    }
    if (screen == QStringLiteral("dialog")) {
      // No text language checked: starting recognition shows the error dialog.
      auto* list =
          form.findChild<QListWidget*>(QStringLiteral("FlatCheckListBoxSettingsLanguages"));
      for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setCheckState(Qt::Unchecked);
      }
      form.StartRecognition();
      status = sink.Saved ? 0 : 1;
      form.close();
      return;
    }
    // Let the last paints land before taking the picture.
    QTimer::singleShot(700, &form, [&] {
      shoot();
      form.close();
    });
  });
  app.exec();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  return status;
}

#include "VandrelScreenshot.moc"
