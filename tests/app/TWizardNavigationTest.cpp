// The wizard's screens as a whole: every transition between them, the image step,
// the options sent when recognition starts, and what Cancel leaves behind.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <memory>

#include "AppTestSupport.h"
#include "TFormMain.h"

using namespace vandrel::app;

namespace {

// Holds a visible main window on the start screen, with German texts, a fake engine and private
// folders. The helpers work through object names, so renaming a widget breaks the tests at run
// time and not when they are compiled.
class Wizard : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeZidir_Reset(1, nullptr, 0, ZIDIR_OK);
    vandrel::apptest::InstallLanguageFiles(Xdg.Path());
    TFormMainOptions options;
    options.ProgramDir = Xdg.Path();
    options.EngineFile = vandrel::apptest::FakeEnginePath();
    options.SystemLocale = QLocale(QLocale::German, QLocale::Germany);
    options.Messages = &Sink;
    Form = std::make_unique<TFormMain>(options);
    // A failure here keeps the test body from running with a half-built form.
    ASSERT_TRUE(Form->FormCreate());
    Form->show();
  }

  // Saves a white picture and returns its path. The data is PNG whatever the ending of the name,
  // so a file called .tiff made here is a PNG inside.
  QString Picture(const QString& name) {
    const QString file = Xdg.Path() + QLatin1Char('/') + name;
    QImage picture(80, 50, QImage::Format_RGB32);
    picture.fill(Qt::white);
    EXPECT_TRUE(picture.save(file, "PNG"));
    return file;
  }

  QAbstractButton* Button(const char16_t* name) const {
    auto* button = Form->findChild<QAbstractButton*>(QString::fromUtf16(name));
    EXPECT_NE(button, nullptr) << QString::fromUtf16(name).toStdString();
    return button;
  }
  // Unlike Button, this reports nothing itself when the name is unknown and returns null.
  QWidget* Widget(const char16_t* name) const {
    return Form->findChild<QWidget*>(QString::fromUtf16(name));
  }
  QString Screen() const { return Form->VisibleScreen()->objectName(); }

  // Hands the drop zone a made-up drop with the files in the given order. The cast to QObject is
  // needed because event() is protected in QWidget; being virtual, it still reaches the widget's
  // own handler. The drop has to be accepted even if none of its files can be used.
  void Drop(const QStringList& files) {
    QWidget* zone = Widget(u"RzPanelImageOCR");
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files) {
      urls.append(QUrl::fromLocalFile(file));
    }
    data->setUrls(urls);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // The application delivers drops only to the target of a running drag, which a
    // test cannot start; the widget's own handler is what matters here.
    EXPECT_TRUE(static_cast<QObject*>(zone)->event(&drop));
    EXPECT_TRUE(drop.isAccepted());
    // A QDropEvent does not own its data, so it is freed here, after the handler has run.
    delete data;
  }

  // Walks from the start screen through the image step to the settings. An ASSERT that fails here
  // leaves only this helper; the calling test goes on.
  void ToSettings() {
    Button(u"AdvMetroTileImage")->click();
    ASSERT_TRUE(Form->OpenImage(Picture(QStringLiteral("page.png"))));
    Button(u"AdvMetroTileImageNext")->click();
    ASSERT_EQ(Screen(), QStringLiteral("RzPanelSettings"));
  }

  QListWidget* Languages() const {
    return Form->findChild<QListWidget*>(QStringLiteral("FlatCheckListBoxSettingsLanguages"));
  }

  vandrel::apptest::PrivateXdgFolders Xdg;
  vandrel::apptest::CapturingSink Sink;
  // Declared last and so destroyed first, while the sink it points to and its folders still exist.
  std::unique_ptr<TFormMain> Form;
};

}  // namespace

TEST_F(Wizard, WalksTheTransitionTable) {
  struct Step {
    const char16_t* click;  // a tile, or null for the picture load
    const char16_t* screen;
  };
  // The steps build on each other, so their order matters. Next in the image step works only after
  // the null entry has loaded a picture, and the settings are entered once from there and once
  // again after going back.
  const Step walk[] = {
      {u"AdvMetroTilePDF", u"RzPanelPDF"},
      {u"AdvMetroTilePDFCancel", u"RzPanelStart"},
      {u"AdvMetroTileImage", u"RzPanelImage"},
      {u"AdvMetroTileImageCancel", u"RzPanelStart"},
      {u"AdvMetroTileImage", u"RzPanelImage"},
      {nullptr, u"RzPanelImage"},
      {u"AdvMetroTileImageNext", u"RzPanelSettings"},
      {u"AdvMetroTileSettingsBack", u"RzPanelImage"},
      {u"AdvMetroTileImageNext", u"RzPanelSettings"},
      {u"AdvMetroTileSettingsNext", u"RzPanelOCR"},
      {u"AdvMetroTilePreviewBack", u"RzPanelSettings"},
      {u"AdvMetroTileSettingsNext", u"RzPanelOCR"},
      {u"AdvMetroTilePreviewCancel", u"RzPanelStart"},
      {u"AdvMetroTileImage", u"RzPanelImage"},
  };
  EXPECT_EQ(Screen(), QStringLiteral("RzPanelStart"));
  for (const Step& step : walk) {
    if (step.click == nullptr) {
      // The earlier visit to this step was cancelled without a picture, so Next must still be
      // disabled.
      EXPECT_FALSE(Button(u"AdvMetroTileImageNext")->isEnabled());
      ASSERT_TRUE(Form->OpenImage(Picture(QStringLiteral("page.png"))));
    } else {
      Button(step.click)->click();
    }
    // The load step has no tile name, and the message must not build a string from null.
    EXPECT_EQ(Screen(), QString::fromUtf16(step.screen))
        << "after " << QString::fromUtf16(step.click ? step.click : u"load").toStdString();
    // Counting the visible panels catches one that was left showing behind the new screen, which
    // the name of the current screen alone would not reveal.
    int visible = 0;
    for (const char16_t* panel :
         {u"RzPanelStart", u"RzPanelPDF", u"RzPanelImage", u"RzPanelSettings", u"RzPanelOCR"}) {
      visible += Widget(panel)->isVisible() ? 1 : 0;
      EXPECT_EQ(Widget(panel)->size(), QSize(778, 503));
    }
    EXPECT_EQ(visible, 1);
  }
  EXPECT_TRUE(Sink.Messages.empty());
  // Cancel hid the picture and disabled Next; the chosen file stays the source.
  EXPECT_FALSE(Button(u"AdvMetroTileImageNext")->isEnabled());
  EXPECT_FALSE(Widget(u"ScrollBoxImage")->isVisible());
  EXPECT_FALSE(Widget(u"RzLabelImageClear")->isVisible());
  EXPECT_TRUE(Form->SourceFile.endsWith(QStringLiteral("page.png")));
  EXPECT_EQ(FakeZidir_Calls("Img_Unload"), 3);
}

// Back follows OCRMode and not the path that was taken: the settings were reached through the
// image step, but with the mode set to 1 by hand the PDF panel has to appear.
TEST_F(Wizard, BackFromSettingsReturnsToTheStepOfTheSource) {
  ToSettings();
  Form->OCRMode = 1;
  Button(u"AdvMetroTileSettingsBack")->click();
  EXPECT_EQ(Screen(), QStringLiteral("RzPanelPDF"));
}

TEST_F(Wizard, ImageStepLoadsOnlyPicturesAndOnlyTheFirstDroppedFile) {
  Button(u"AdvMetroTileImage")->click();
  auto* next = Button(u"AdvMetroTileImageNext");

  // Neither a file that is no picture nor a missing one changes anything; the one
  // that is no picture says so at once, naming the file.
  const QString text = Xdg.Path() + QStringLiteral("/notes.png");
  {
    // The inner block closes the file, so its text is on disk before the drop reads it.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
  }
  Drop({text});
  // The missing file comes first and the good picture second, so a handler that searched on for a
  // usable file would fail here. The dialog count of one below shows that the missing file is
  // passed over without a message.
  Drop({Xdg.Path() + QStringLiteral("/missing.png"), Picture(QStringLiteral("second.png"))});
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(Form->SourceFile.isEmpty());
  EXPECT_TRUE(Sink.Messages.empty());
  ASSERT_EQ(Sink.TaskDialogs.size(), 1u);
  // The three texts of the dialog lie one after another in LangStrings, starting at
  // NotAPictureMessage.
  EXPECT_EQ(Sink.TaskDialogs[0].Instruction, Form->LangStrings[NotAPictureMessage]);
  EXPECT_EQ(Sink.TaskDialogs[0].Content,
            Form->LangStrings[NotAPictureMessage + 1] + QStringLiteral("\n\n") + text);
  EXPECT_EQ(Sink.TaskDialogs[0].Footer, Form->LangStrings[NotAPictureMessage + 2]);
  // Without this, the comparisons above would also pass if the language texts had not been loaded.
  EXPECT_FALSE(Sink.TaskDialogs[0].Instruction.isEmpty());

  const QString first = Picture(QStringLiteral("first.png"));
  Drop({first, Picture(QStringLiteral("second.png")), Picture(QStringLiteral("third.png"))});
  EXPECT_TRUE(next->isEnabled());
  // Both names point to the dropped picture itself and not to a copy, which is why Cancel has to
  // be careful about what it deletes.
  EXPECT_EQ(Form->SourceFile, first);
  EXPECT_EQ(Form->TmpFile, first);
  EXPECT_TRUE(Widget(u"ScrollBoxImage")->isVisible());
  EXPECT_TRUE(Widget(u"RzLabelImageClear")->isVisible());
  EXPECT_EQ(Form->findChild<QLabel*>(QStringLiteral("RzLabelImageFile"))->text(),
            QStringLiteral("first.png – Seiten: 1"));

  Button(u"RzLabelImageClear")->click();
  EXPECT_FALSE(next->isEnabled());
  EXPECT_FALSE(Widget(u"ScrollBoxImage")->isVisible());
  EXPECT_FALSE(Widget(u"RzLabelImageClear")->isVisible());
}

TEST_F(Wizard, TiffScansShowInTheImageStep) {
  // A 4 x 4 grey TIFF, uncompressed, one strip: the commonest scan format, which Qt's
  // own readers lack.
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  // Writes the low byte first, as the II header announces: 273 is 0x0111 and becomes 0x11, 0x01.
  const auto put16 = [&](int v) { tiff.append(char(v & 0xff)).append(char(v >> 8)); };
  const auto put32 = [&](int v) {
    put16(v & 0xffff);
    put16(v >> 16);
  };
  // The directory takes 2 bytes for the count, 9 entries of 12 bytes and 4 bytes for the next
  // offset, 114 in all. After the header of 8 bytes the pixels start at 122, the value of tag 273;
  // adding a tag would move them by 12. Readers expect the tags in rising order.
  const int tags[][2] = {{256, 4},   {257, 4}, {258, 8}, {259, 1}, {262, 1},
                         {273, 122}, {277, 1}, {278, 4}, {279, 16}};
  put16(9);
  for (const auto& tag : tags) {
    put16(tag[0]);
    put16(tag[0] == 273 || tag[0] == 279 ? 4 : 3);  // LONG or SHORT
    // Each entry holds a single value. It takes four bytes even for a SHORT, and with the low byte
    // first the number lands in the leading two, where the format wants it.
    put32(1);
    put32(tag[1]);
  }
  // A next offset of zero says that no further page follows.
  put32(0);
  tiff.append(QByteArray(16, char(0x80)));
  const QString file = Xdg.Path() + QStringLiteral("/scan.tif");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(tiff);
  // Closing flushes the buffered bytes, which OpenImage needs to find on disk.
  out.close();

  Button(u"AdvMetroTileImage")->click();
  EXPECT_TRUE(Form->OpenImage(file));
  EXPECT_TRUE(Button(u"AdvMetroTileImageNext")->isEnabled());
  // A TIFF cut off inside its pixels is refused like any other unreadable picture.
  Button(u"RzLabelImageClear")->click();
  // Opening for writing only truncates the file, so nothing of the complete picture remains behind
  // the shorter data.
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(tiff.left(60));
  out.close();
  EXPECT_FALSE(Form->OpenImage(file));
  EXPECT_FALSE(Button(u"AdvMetroTileImageNext")->isEnabled());
}

TEST_F(Wizard, CancelDeletesOnlyTheTiffMadeFromAPdf) {
  // A PDF run left its TIFF behind; Cancel removes it.
  const QString exported = Picture(QStringLiteral("report_Page_1.tiff"));
  Button(u"AdvMetroTilePDF")->click();
  // Registers the file as one the program made itself. This is what allows Cancel to delete it; a
  // path in TmpFile alone must not be enough.
  Form->SetExportedTmpFile(exported);
  Form->OCRMode = 1;
  Button(u"AdvMetroTilePDFCancel")->click();
  EXPECT_FALSE(QFile::exists(exported));
  EXPECT_TRUE(Form->TmpFile.isEmpty());

  // The image chosen afterwards is the user's and survives Cancel on every step.
  ToSettings();
  // For a chosen image TmpFile is the user's own file, so a Cancel that still remembered the
  // earlier export, or deleted whatever TmpFile names, would destroy it.
  const QString chosen = Form->TmpFile;
  Button(u"AdvMetroTileSettingsNext")->click();
  Button(u"AdvMetroTilePreviewCancel")->click();
  EXPECT_TRUE(QFile::exists(chosen));
  EXPECT_EQ(Screen(), QStringLiteral("RzPanelStart"));
}

// Compares the complete option log as one text, so a missing, additional or moved option fails the
// test as much as a wrong value.
TEST_F(Wizard, StartingRecognitionSendsTheOptionsInTheirOrder) {
  // These options do not depend on the settings screen. They follow the barcode option and come
  // before those of the other switches.
  const QString fixed = QStringLiteral(
      "ImgAlizer/Inversion=2\nZoning/DetectInversion=1\nMain/GrayMode=0\nMain/FastMode=0\n"
      "Binarizer/SimpleThr=255\nWordAlizer/TextQual=-1\n");
  // The position in this list is the row in the language list and the number in the oLanguage
  // keys: 2 is German, 24 is Turkish. Reordering it would give stored choices another meaning.
  const char* const engineNames[] = {
      "Bulgarian",  "Danish",  "German",     "English",  "Estonian", "Finnish",    "French",
      "Indonesian", "Italian", "Catalan",    "Croatian", "Latvian",  "Lithuanian", "Dutch",
      "Norwegian",  "Polish",  "Portuguese", "Romanian", "Russian",  "Swedish",    "Slovak",
      "Slovenian",  "Spanish", "Czech",      "Turkish",  "Hungarian"};
  struct Case {
    const char* name;
    bool switchesOn;
    int language;  // the only checked entry
    const char* switchOptions;
  };
  // The two cases flip every switch, so an option that was fixed at one value would show. The skew
  // switch sends 360 or 0 instead of 1 or 0, and the single switch for lines drives three PixLines
  // options.
  const Case cases[] = {
      {"all on, Turkish only", true, 24,
       "ImgAlizer/SkewAngle=360\nImgAlizer/AutoRotate=1\nImgAlizer/NoiseFilter=1\n"
       "PixLines/RemoveLines=1\nPixLines/FindHorLines=1\nPixLines/FindVerLines=1\n"
       "WordAlizer/CorrectMixed=1\nDictionaries/UseDictionary=1\n"},
      {"all off, German only", false, 2,
       "ImgAlizer/SkewAngle=0\nImgAlizer/AutoRotate=0\nImgAlizer/NoiseFilter=0\n"
       "PixLines/RemoveLines=0\nPixLines/FindHorLines=0\nPixLines/FindVerLines=0\n"
       "WordAlizer/CorrectMixed=0\nDictionaries/UseDictionary=0\n"},
  };
  ToSettings();
  for (const Case& c : cases) {
    // The log is compared as a whole, so it may hold only the options of this run.
    FakeZidir_Reset(1, nullptr, 0, ZIDIR_OK);
    for (const char16_t* name : {u"AdvSmoothSliderSettingsBarcodes", u"AdvSmoothSliderSettingsSkew",
                                 u"AdvSmoothSliderSettingsRotation",
                                 u"AdvSmoothSliderSettingsNoise", u"AdvSmoothSliderSettingsLines",
                                 u"AdvSmoothSliderSettingsMixed", u"AdvSmoothSliderSettingsDict"}) {
      Button(name)->setChecked(c.switchesOn);
    }
    for (int i = 0; i < Languages()->count(); ++i) {
      Languages()->item(i)->setCheckState(i == c.language ? Qt::Checked : Qt::Unchecked);
    }
    Button(u"AdvMetroTileSettingsNext")->click();

    // The barcode switch is handled apart from the others because its option comes first, before
    // the fixed block.
    QString expected = QStringLiteral("Zoning/FindBarcodes=") +
                       (c.switchesOn ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('\n') +
                       fixed + QString::fromLatin1(c.switchOptions);
    // Every language is sent, the unchecked ones with 0, so a choice from the previous run cannot
    // stay on in the engine.
    for (int i = 0; i < 26; ++i) {
      expected += QStringLiteral("Languages/") + QLatin1String(engineNames[i]) +
                  (i == c.language ? QStringLiteral("=1\n") : QStringLiteral("=0\n"));
    }
    expected += QStringLiteral("ImgAlizer/AutoScale=1\nImgAlizer/ScaleFactor=1.0\n");
    EXPECT_EQ(QString::fromUtf8(FakeZidir_OptionLog()), expected) << c.name;
    EXPECT_EQ(Screen(), QStringLiteral("RzPanelOCR")) << c.name;

    // The choices of the run are stored afterwards.
    const QSettings ini(Xdg.SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("oLines")).toInt(), c.switchesOn ? 1 : 0) << c.name;
    EXPECT_EQ(ini.value(QStringLiteral("oLanguage") + QString::number(c.language)).toInt(), 1);
    // Returns to the settings screen, where the next case sets its switches and clicks Next again.
    Button(u"AdvMetroTilePreviewBack")->click();
  }
}

TEST_F(Wizard, NoLanguageCheckedShowsTheDialogEveryTimeAndStaysOnSettings) {
  ToSettings();
  for (int i = 0; i < Languages()->count(); ++i) {
    Languages()->item(i)->setCheckState(Qt::Unchecked);
  }
  Button(u"AdvMetroTileSettingsNext")->click();
  // The second click shows that the dialog is not held back after its first appearance.
  Button(u"AdvMetroTileSettingsNext")->click();

  const vandrel::apptest::CapturingSink::TaskDialog dialog{
      Form->LangStrings[27], Form->LangStrings[28], Form->LangStrings[29]};
  EXPECT_EQ(Sink.TaskDialogs,
            (std::vector<vandrel::apptest::CapturingSink::TaskDialog>{dialog, dialog}));
  // Guards against a match between empty texts.
  EXPECT_FALSE(dialog.Instruction.isEmpty());
  EXPECT_EQ(Screen(), QStringLiteral("RzPanelSettings"));
  // The run has to stop before the picture is handed to the engine.
  EXPECT_EQ(FakeZidir_Calls("Img_LoadFile"), 0);
  // The options went to the engine all the same; nothing was stored.
  EXPECT_EQ(QString::fromUtf8(FakeZidir_Option("Languages/Hungarian")), QStringLiteral("0"));
  EXPECT_FALSE(
      QSettings(Xdg.SettingsFile(), QSettings::IniFormat).contains(QStringLiteral("oLanguage2")));
}

TEST_F(Wizard, ChangingTheInterfaceLanguageResetsTheChecksButNotTheStore) {
  ToSettings();
  for (int i = 0; i < Languages()->count(); ++i) {
    Languages()->item(i)->setCheckState(i == 15 ? Qt::Checked : Qt::Unchecked);
  }
  // Stores the choice, since starting a run writes the options to the settings file; Back then
  // returns to the list.
  Button(u"AdvMetroTileSettingsNext")->click();
  Button(u"AdvMetroTilePreviewBack")->click();
  // The rest of the test means nothing unless Polish was really stored, so this one stops it.
  ASSERT_EQ(QSettings(Xdg.SettingsFile(), QSettings::IniFormat)
                .value(QStringLiteral("oLanguage15"))
                .toInt(),
            1);

  Form->InitLanguage(QStringLiteral("en"));
  for (int i = 0; i < Languages()->count(); ++i) {
    // Only English, entry 3, may be checked now; the check on Polish has to be gone although it is
    // still stored.
    EXPECT_EQ(Languages()->item(i)->checkState() == Qt::Checked, i == 3) << i;
  }
  // The rows keep their order and only their names change with the language, so row 15 is still
  // Polish.
  EXPECT_EQ(Languages()->item(15)->text(), QStringLiteral("Polish"));
  const QSettings ini(Xdg.SettingsFile(), QSettings::IniFormat);
  // The store keeps the choice of the last run: 1 for Polish and 0 for English, the reverse of
  // what the list now shows.
  EXPECT_EQ(ini.value(QStringLiteral("oLanguage15")).toInt(), 1);
  EXPECT_EQ(ini.value(QStringLiteral("oLanguage3")).toInt(), 0);
}
