// Step 1 for a PDF: opening (button, drop), the general error handler, conversion on
// Next into the private temporary folder, Back, Cancel, the conversion dialog, the lock
// during conversion, and the viewer.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

#include "AppTestSupport.h"
#include "TCrashReporter.h"
#include "TFormMain.h"
#include "TGaugeCircle.h"
#include "TMetroTile.h"
#include "TPanelPDF.h"
#include "TPasswordDialog.h"
#include "TvdPDFViewer.h"

using namespace vandrel::app;

namespace {

// A PDF of blank Letter pages, without cross-reference table (the reader finds the
// objects by scanning, as it does for damaged files).
QByteArray BlankPdf(int pages) {
  // Object 1 is the catalog, object 2 the page tree, and the pages follow from 3. For two pages
  // the tree gets the kids "3 0 R 4 0 R " and the count 2. The tree is written last because its
  // list of kids is complete only after the loop. With zero pages the result is still a document
  // that opens, but with nothing in it to convert.
  QByteArray pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n";
  QByteArray kids;
  for (int i = 0; i < pages; ++i) {
    const QByteArray num = QByteArray::number(3 + i);
    kids += num + " 0 R ";
    pdf += num + " 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n";
  }
  pdf += "2 0 obj << /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) +
         " >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
  return pdf;
}

// Counts the images in a TIFF. A file that is missing or unreadable gives 0, so a comparison with
// the expected page count fails without a separate check.
int TiffFrames(const QString& file) {
  TIFF* tif = TIFFOpen(QFile::encodeName(file).constData(), "r");
  if (tif == nullptr) {
    return 0;
  }
  int frames = TIFFNumberOfDirectories(tif);
  TIFFClose(tif);
  return frames;
}

class PdfStep : public ::testing::Test {
 protected:
  // Leaves the shown form on the PDF step. Showing it matters: isVisible is true only when the
  // parents of a widget are visible as well. If FormCreate fails, the assertion ends SetUp and the
  // test body is not run.
  void SetUp() override {
    FakeZidir_Reset(1, nullptr, 0, ZIDIR_OK);
    vandrel::apptest::InstallLanguageFiles(Xdg.Path());
    TFormMainOptions options;
    options.ProgramDir = Xdg.Path();
    options.EngineFile = vandrel::apptest::FakeEnginePath();
    options.SystemLocale = QLocale(QLocale::German, QLocale::Germany);
    options.Messages = &Sink;
    Form = std::make_unique<TFormMain>(options);
    ASSERT_TRUE(Form->FormCreate());
    Form->show();
    // The crash reporter is shared by the whole process, and this presenter holds a pointer to the
    // fixture. It collects the reports so that tests can tell the general error handler from the
    // message dialogs in Sink.
    TCrashReporter::Instance().SetPresenter([this](const QString& r) { Reports.push_back(r); });
    Button(u"AdvMetroTilePDF")->click();
  }
  // Takes the presenter away before the fixture is destroyed; a later report would otherwise write
  // into a Reports list that no longer exists.
  void TearDown() override { TCrashReporter::Instance().SetPresenter({}); }

  // Writes a file into the private folder and returns its path, replacing one of the same name.
  // EXPECT_TRUE is used because the ASSERT macros work only in functions that return nothing.
  QString File(const QString& name, const QByteArray& data) {
    const QString file = Xdg.Path() + QLatin1Char('/') + name;
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data);
    return file;
  }
  QAbstractButton* Button(const char16_t* name) const {
    auto* button = Form->findChild<QAbstractButton*>(QString::fromUtf16(name));
    EXPECT_NE(button, nullptr) << QString::fromUtf16(name).toStdString();
    return button;
  }
  QWidget* Widget(const char16_t* name) const {
    return Form->findChild<QWidget*>(QString::fromUtf16(name));
  }
  TvdPDFViewer* Viewer() const { return Form->findChild<TvdPDFViewer*>(); }
  QString Screen() const { return Form->VisibleScreen()->objectName(); }
  // Hands the drop straight to the panel, without the enter and move events of a real drag. The
  // call goes through QObject because event is protected in QWidget. The drop event does not take
  // over the mime data, so it is deleted here.
  void Drop(const QStringList& files) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files) {
      urls.append(QUrl::fromLocalFile(file));
    }
    data->setUrls(urls);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(static_cast<QObject*>(Widget(u"RzPanelPDFDrop"))->event(&drop));
    delete data;
  }
  // Answers the password dialogs that come up, in turn, with Answers (nothing: Cancel),
  // typing into the field; returns the prompts they showed.
  std::shared_ptr<std::vector<QString>> AnswerPasswords(
      std::vector<std::optional<QString>> Answers) {
    // Call this before OpenDocument, which does not return while a password dialog is open: the
    // timer fires in the dialog's own event loop. The list of prompts is shared between the timer
    // and the caller, who reads it once OpenDocument has returned.
    auto prompts = std::make_shared<std::vector<QString>>();
    auto* timer = new QTimer(Form.get());
    QObject::connect(timer, &QTimer::timeout, timer, [this, prompts, Answers, timer] {
      auto* dialog = qobject_cast<TPasswordDialog*>(QApplication::activeModalWidget());
      // No password dialog is up yet, or the last one is closing; the next tick looks again.
      if (dialog == nullptr) {
        return;
      }
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("PasswordEdit"));
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
      // A wrong password from the try before must not be left in the field.
      EXPECT_TRUE(edit->text().isEmpty());
      EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Instruction"))->text(),
                Form->LangStrings[59]);
      prompts->push_back(dialog->findChild<QLabel*>(QStringLiteral("Content"))->text());
      // The prompt was added just above, so the first dialog takes answer 0, the second answer 1,
      // and so on, with the last answer as the limit. The list must hold at least one entry.
      const auto& answer = Answers[std::min(prompts->size(), Answers.size()) - 1];
      // Stops before the last answer is given, so that this timer does not answer dialogs meant
      // for a later call.
      if (prompts->size() >= Answers.size()) {
        timer->stop();
      }
      // Enter and the tiles take turns: both must answer.
      const bool keys = prompts->size() % 2 == 1;
      // The first and third dialog are answered by key, the second by tile. For "wrong" followed
      // by no answer this means Return in the first dialog and the Cancel tile in the second; a
      // single missing answer means Escape.
      if (answer) {
        QTest::keyClicks(edit, *answer);
        if (keys) {
          QTest::keyClick(edit, Qt::Key_Return);
        } else {
          dialog->findChild<TMetroTile*>(QStringLiteral("ConfirmTile"))->click();
        }
      } else if (keys) {
        QTest::keyClick(edit, Qt::Key_Escape);
      } else {
        dialog->findChild<TMetroTile*>(QStringLiteral("CancelTile"))->click();
      }
    });
    timer->start(5);
    return prompts;
  }
  // Copies the encrypted sample into the private folder, so that a test works on a file of its own
  // and leaves the sample alone.
  QString Locked() {
    QFile seed(QStringLiteral(VANDREL_ENCRYPTED_SEED));
    EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
    return File(QStringLiteral("locked-aes.pdf"), seed.readAll());
  }

  // Expects exactly one dialog since the list was last emptied, so a test that provokes several
  // failures has to clear Sink.TaskDialogs in between. The text is message 20, a blank line and
  // the full path of the file.
  void ExpectConversionDialog(const QString& file) {
    ASSERT_EQ(Sink.TaskDialogs.size(), 1u);
    const vandrel::apptest::CapturingSink::TaskDialog expected{
        Form->LangStrings[19], Form->LangStrings[20] + QStringLiteral("\n\n") + file,
        Form->LangStrings[21]};
    EXPECT_EQ(Sink.TaskDialogs[0], expected);
  }

  // The form uses the folders and the sink, so both stand before it: members are destroyed in
  // reverse order, and the form goes first.
  vandrel::apptest::PrivateXdgFolders Xdg;
  vandrel::apptest::CapturingSink Sink;
  std::unique_ptr<TFormMain> Form;
  std::vector<QString> Reports;
};

}  // namespace

TEST_F(PdfStep, NonPdfDropLeavesNextDisabledAndReachesTheErrorHandler) {
  const QString text = File(QStringLiteral("notes.pdf"), "just some text\n");
  // The first file has the right ending but no PDF content, while the second would open. If the
  // second were used, Next would be enabled.
  Drop({text, File(QStringLiteral("two.pdf"), BlankPdf(1))});  // only the first counts
  EXPECT_FALSE(Button(u"AdvMetroTilePDFNext")->isEnabled());
  EXPECT_FALSE(Viewer()->isVisible());
  EXPECT_TRUE(Widget(u"RzPanelPDFDrop")->isVisible());
  // The failure arrives as one report at the error handler; the conversion dialog belongs to other
  // failures and stays away.
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_TRUE(Reports[0].contains(QStringLiteral("Improper Cross reference Table or Stream")));
  EXPECT_TRUE(Sink.TaskDialogs.empty());
  EXPECT_EQ(Screen(), QStringLiteral("RzPanelPDF"));
}

TEST_F(PdfStep, NextWritesOneTiffAndTheGaugeEndsAtFullCircle) {
  struct Case {
    int pages;
    QString tiff;
  };
  // A single page gets its number in the file name, whereas two or more pages share one file named
  // after the document.
  const Case cases[] = {{1, QStringLiteral("Brief_Page_1.tiff")},
                        {2, QStringLiteral("Brief.tiff")},
                        {3, QStringLiteral("Brief.tiff")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    const QString pdf = File(QStringLiteral("Brief.pdf"), BlankPdf(c.pages));
    ASSERT_TRUE(Form->PanelPDF().OpenDocument(pdf));
    EXPECT_TRUE(Viewer()->isVisible());
    EXPECT_TRUE(Widget(u"RzLabelPDFClear")->isVisible());
    Button(u"AdvMetroTilePDFNext")->click();
    EXPECT_EQ(Screen(), QStringLiteral("RzPanelSettings"));
    EXPECT_EQ(Form->OCRMode, 1);
    EXPECT_EQ(Form->SourceFile, pdf);
    EXPECT_EQ(Form->TmpFile, Form->TempFolder() + QLatin1Char('/') + c.tiff);
    EXPECT_EQ(TiffFrames(Form->TmpFile), c.pages);
    auto* gauge = Form->findChild<TGaugeCircle*>(QStringLiteral("AdvGaugeCirclePDF"));
    // The gauge keeps its last position after it is hidden, so the end value can still be read
    // here.
    EXPECT_EQ(gauge->Position(), 100);
    EXPECT_EQ(gauge->Text(), QStringLiteral("100%"));
    EXPECT_FALSE(gauge->isVisible());
    Button(u"AdvMetroTileSettingsCancel")->click();
    // Cancel removes the temporary file. The path is built from the expected name and so does not
    // depend on what TmpFile holds after Cancel.
    EXPECT_FALSE(QFile::exists(QFileInfo(Form->TempFolder(), c.tiff).filePath()));
    // Cancel has left the PDF step, so the tile opens it again for the next round.
    Button(u"AdvMetroTilePDF")->click();
  }
  // The private folder is the program's own: readable by the user only.
  EXPECT_EQ(QFileInfo(Form->TempFolder()).permissions() & 0x0077, 0);
  EXPECT_TRUE(Sink.TaskDialogs.empty());
}

TEST_F(PdfStep, BackKeepsTheDocumentAndNextWritesTheSameFileAgain) {
  ASSERT_TRUE(Form->PanelPDF().OpenDocument(File(QStringLiteral("Scan.pdf"), BlankPdf(2))));
  Button(u"AdvMetroTilePDFNext")->click();
  const QString first = Form->TmpFile;
  // Only the difference is compared later, because earlier steps may have unloaded images too.
  const int unloads = FakeZidir_Calls("Img_Unload");
  Button(u"AdvMetroTileSettingsBack")->click();
  EXPECT_EQ(Screen(), QStringLiteral("RzPanelPDF"));
  EXPECT_TRUE(Button(u"AdvMetroTilePDFNext")->isEnabled());
  EXPECT_TRUE(Viewer()->isVisible());
  // With the first file gone, the frames counted below can only come from a second conversion.
  QFile::remove(first);
  Button(u"AdvMetroTilePDFNext")->click();
  EXPECT_EQ(Form->TmpFile, first);
  EXPECT_EQ(TiffFrames(first), 2);
  // The engine let go of the old file before it was written again.
  EXPECT_EQ(FakeZidir_Calls("Img_Unload"), unloads + 1);
}

TEST_F(PdfStep, FailuresShowTheConversionDialogAndStayOnTheStep) {
  // A document without pages: no TIFF to recognise.
  const QString empty = File(QStringLiteral("empty.pdf"), BlankPdf(0));
  // Opening succeeds; it is the conversion that has nothing to write. Next and Cancel have to be
  // usable again afterwards.
  ASSERT_TRUE(Form->PanelPDF().OpenDocument(empty));
  Button(u"AdvMetroTilePDFNext")->click();
  ExpectConversionDialog(empty);
  EXPECT_EQ(Screen(), QStringLiteral("RzPanelPDF"));
  EXPECT_TRUE(Button(u"AdvMetroTilePDFNext")->isEnabled());
  EXPECT_TRUE(Button(u"AdvMetroTilePDFCancel")->isEnabled());

  // The TIFF cannot be written.
  Sink.TaskDialogs.clear();
  const QString pdf = File(QStringLiteral("ok.pdf"), BlankPdf(1));
  ASSERT_TRUE(Form->PanelPDF().OpenDocument(pdf));
  // Without its folder the TIFF cannot be created, so the failure comes from writing and not from
  // the document. The folder is made again once this part is done.
  ASSERT_TRUE(QDir(Form->TempFolder()).removeRecursively());
  Button(u"AdvMetroTilePDFNext")->click();
  ExpectConversionDialog(pdf);
  EXPECT_EQ(Screen(), QStringLiteral("RzPanelPDF"));
  EXPECT_FALSE(Widget(u"AdvGaugeCirclePDF")->isVisible());
  QDir().mkpath(Form->TempFolder());

  // A file that no password opens: refused without an error after three tries, still
  // said.
  Sink.TaskDialogs.clear();
  AnswerPasswords({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  // The protected file is made by swapping the trailer of BlankPdf for one that names an
  // encryption dictionary. The replaced text must match what BlankPdf writes, letter for letter;
  // if it changes there, the replacement finds nothing and the file opens without a password.
  const QString locked =
      File(QStringLiteral("locked.pdf"),
           BlankPdf(1).replace("trailer << /Root 1 0 R >>",
                               "9 0 obj << /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P -4 >> "
                               "endobj\ntrailer << /Root 1 0 R /Encrypt 9 0 R >>"));
  EXPECT_FALSE(Form->PanelPDF().OpenDocument(locked));
  ExpectConversionDialog(locked);
  EXPECT_EQ(Form->SourceFile, pdf);  // the document shown before stays
  EXPECT_TRUE(Reports.empty());
}

TEST_F(PdfStep, PasswordDialogOpensProtectedFilesAndCancelChangesNothing) {
  const QString pdf = File(QStringLiteral("Doc.pdf"), BlankPdf(2));
  ASSERT_TRUE(Form->PanelPDF().OpenDocument(pdf));
  const QString locked = Locked();
  // Cancel, also after a wrong password: the step stays as it was, without a message.
  for (const auto& answers : {std::vector<std::optional<QString>>{std::nullopt},
                              {QStringLiteral("wrong"), std::nullopt}}) {
    auto prompts = AnswerPasswords(answers);
    EXPECT_FALSE(Form->PanelPDF().OpenDocument(locked));
    // Shows that Cancel ends the questions at once: one dialog in the first round, two in the
    // second.
    EXPECT_EQ(prompts->size(), answers.size());
    EXPECT_EQ(Form->SourceFile, pdf);
    EXPECT_TRUE(Viewer()->isVisible());
    EXPECT_TRUE(Form->PanelPDF().IsDocumentLoaded());
    EXPECT_TRUE(Button(u"AdvMetroTilePDFNext")->isEnabled());
    EXPECT_TRUE(Sink.TaskDialogs.empty());
  }
  // Three wrong passwords: the conversion dialog, and still the old document.
  auto prompts = AnswerPasswords({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
  EXPECT_FALSE(Form->PanelPDF().OpenDocument(locked));
  // The first dialog asks with message 60; each one after a wrong password uses message 61.
  EXPECT_EQ(*prompts, (std::vector<QString>{Form->LangStrings[60], Form->LangStrings[61],
                                            Form->LangStrings[61]}));
  ExpectConversionDialog(locked);
  EXPECT_EQ(Form->SourceFile, pdf);
  // The right password on the second try opens it.
  prompts = AnswerPasswords({QStringLiteral("wrong"), QStringLiteral("user")});
  EXPECT_TRUE(Form->PanelPDF().OpenDocument(locked));
  // The second answer was right, so no third dialog came up.
  EXPECT_EQ(prompts->size(), 2u);
  EXPECT_EQ(Form->SourceFile, locked);
  EXPECT_TRUE(Reports.empty());
}

TEST_F(PdfStep, ResetAndClosingWaitForTheConversion) {
  ASSERT_TRUE(Form->PanelPDF().OpenDocument(File(QStringLiteral("Doc.pdf"), BlankPdf(3))));
  // Both arrive while the pages are being written.
  QTimer::singleShot(0, Button(u"RzLabelPDFClear"), &QAbstractButton::click);
  // Both timers are due at once but can fire only when events are handled, which first happens
  // inside the click on Next below. That places the two requests in the middle of the conversion.
  QTimer::singleShot(0, Form.get(), &QWidget::close);
  Button(u"AdvMetroTilePDFNext")->click();
  // All three pages are there, so neither request cut the conversion short.
  EXPECT_EQ(TiffFrames(Form->TmpFile), 3);
  EXPECT_TRUE(Form->PanelPDF().IsDocumentLoaded());
  EXPECT_FALSE(Form->isVisible());  // closed once the conversion ended
}

TEST_F(PdfStep, ViewerZoomsFitsAndDrawsOnlyWhatIsVisible) {
  // With 300 pages, a viewer that drew the whole document would be far beyond the small limits
  // checked here.
  ASSERT_TRUE(Form->PanelPDF().OpenDocument(File(QStringLiteral("long.pdf"), BlankPdf(300))));
  TvdPDFViewer* viewer = Viewer();
  viewer->repaint();
  EXPECT_EQ(viewer->ZoomType(), TvdZoomType::sztFitPage);
  EXPECT_LE(viewer->RenderedPages(), 2);  // the first page (and a glimpse of the second)
  // At zoom 1 a page of 792 points takes 792 * 96 / 72 = 1056 pixels, so a zoom of 0.5 would need
  // a view at least 528 pixels high.
  const double fit = viewer->Zoom();
  // The whole page is in view.
  EXPECT_LE(fit * 792 * 96 / 72, viewer->viewport()->height());

  QList<QAction*> menu = viewer->ContextMenu()->actions();
  ASSERT_EQ(menu.size(), 4);
  EXPECT_EQ(menu[0]->text(), Form->LangStrings[36]);
  EXPECT_EQ(menu[1]->text(), Form->LangStrings[37]);
  EXPECT_TRUE(menu[2]->isSeparator());
  EXPECT_EQ(menu[3]->text(), Form->LangStrings[38]);

  menu[0]->trigger();
  EXPECT_GT(viewer->Zoom(), fit);
  EXPECT_EQ(viewer->ZoomType(), TvdZoomType::sztCustom);
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::ControlModifier);
  // Taken after one step in. The key goes one step further and the menu one step back, which must
  // give exactly this value again, without rounding drift.
  const double zoomed = viewer->Zoom();
  QCoreApplication::sendEvent(viewer, &plus);
  EXPECT_GT(viewer->Zoom(), zoomed);
  menu[1]->trigger();
  EXPECT_EQ(viewer->Zoom(), zoomed);
  menu[3]->trigger();
  EXPECT_EQ(viewer->ZoomType(), TvdZoomType::sztFitPage);
  EXPECT_EQ(viewer->Zoom(), fit);

  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  QCoreApplication::sendEvent(viewer, &end);
  // The counter runs on over the life of the viewer, so only the growth since this point tells
  // what the jump to the end has drawn.
  const int before = viewer->RenderedPages();
  viewer->repaint();
  EXPECT_LE(viewer->RenderedPages() - before, 2);  // only the last page or two
}
