// The screens of the main window: start, step 1 for a PDF and for an image, and
// step 2 (step 3 is TPanelOCR). Every control carries its component name as object
// name; the texts here are the German defaults that the language file replaces.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>

#include "TDropZone.h"
#include "TFormMain.h"
#include "TGaugeCircle.h"
#include "TMetroTile.h"
#include "TOnOffSlider.h"
#include "TPanelOCR.h"
#include "TPanelPDF.h"
#include "TTheme.h"
#include "TWidgetKit.h"

namespace vandrel::app {

namespace {

// The rectangle leaves 11 pixels free at each side of the 800-pixel window (11 + 778 = 789), 52
// above and 45 below. Screens placed in it lie exactly on top of each other, which works because
// ShowScreen shows only one of them.
constexpr QRect ScreenRect{11, 52, 778, 503};
// Where a step's content goes between its explanation and its tiles.
constexpr QRect ContentRect{32, 100, 714, 305};

// The parent owns the panel. Visibility is not set here, and Qt shows a child that was never
// explicitly hidden along with its parent, so ShowScreen has to run before the window appears or
// the screens would cover each other.
QWidget* makeScreen(QWidget* parent, const QString& name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  panel->setGeometry(ScreenRect);
  return panel;
}

QScrollArea* makePictureView(QWidget* parent, const QString& name) {
  auto* view = new QScrollArea(parent);
  view->setObjectName(name);
  view->setGeometry(ContentRect);
  view->setAlignment(Qt::AlignCenter);
  view->setStyleSheet(QStringLiteral(
      "QScrollArea { border: 1px solid #d3dbe4; border-radius: 6px; background: #eef2f6; }"));
  // The view takes the place where a step puts its content, so it stays hidden until there is a
  // picture to show instead.
  view->hide();
  return view;
}

}  // namespace

void TFormMain::BuildStart() {
  RzPanelStart = makeScreen(this, QStringLiteral("RzPanelStart"));
  MakeTitle(RzPanelStart, QStringLiteral("RzLabelStartTitle"),
            QStringLiteral("Willkommen in Vandrel"));
  MakeInfo(RzPanelStart, QStringLiteral("RzLabelStartInfo"),
           QStringLiteral("Wählen Sie, woraus Vandrel Text erkennen soll."));

  auto* pdf = new TMetroTile(QStringLiteral("Text in PDF-Dokument erkennen"), RzPanelStart);
  pdf->setObjectName(QStringLiteral("AdvMetroTilePDF"));
  pdf->setGeometry(32, 120, 345, 250);
  pdf->SetColor(TTheme::AccentDark);
  pdf->SetGlyph(TMetroTile::TGlyph::Document);
  // TmpFile belongs to the state shared by the steps, so it is emptied on entry and the PDF step
  // does not start with a file left by an earlier pass.
  connect(pdf, &TMetroTile::clicked, this, [this] {
    TmpFile.clear();
    ShowScreen(RzPanelPDF);
  });

  auto* image = new TMetroTile(QStringLiteral("Text in Bilddatei erkennen"), RzPanelStart);
  image->setObjectName(QStringLiteral("AdvMetroTileImage"));
  image->setGeometry(401, 120, 345, 250);
  image->SetGlyph(TMetroTile::TGlyph::Picture);
  connect(image, &TMetroTile::clicked, this, [this] {
    TmpFile.clear();
    ShowScreen(RzPanelImage);
  });
}

// FMessages is dereferenced here, so it must be set before this runs. The panel gets the temporary
// folder's path as it is now; the folder itself stays owned by the window.
void TFormMain::BuildPDF() {
  RzPanelPDF = new TPanelPDF(*this, *FMessages, FTempDir.path(), this);
  RzPanelPDF->setGeometry(ScreenRect);
  connect(RzPanelPDF->CancelTile(), &TMetroTile::clicked, this, &TFormMain::Cancel);
  connect(RzPanelPDF, &TPanelPDF::TmpFileExported, this, &TFormMain::SetExportedTmpFile);
  connect(RzPanelPDF, &TPanelPDF::Converted, this, [this] { ShowScreen(RzPanelSettings); });
  // If FCloseAfterConversion is set, the end of a conversion closes the window. The flag is
  // cleared before close(), so the request counts once: if the close is refused, a later
  // conversion does not try again.
  connect(RzPanelPDF, &TPanelPDF::ConversionFinished, this, [this] {
    if (FCloseAfterConversion) {
      FCloseAfterConversion = false;
      close();
    }
  });
}

void TFormMain::BuildImage() {
  RzPanelImage = makeScreen(this, QStringLiteral("RzPanelImage"));
  MakeTitle(RzPanelImage, QStringLiteral("RzLabelImageTitle"),
            QStringLiteral("1. Schritt: Bilddatei auswählen"));
  MakeInfo(RzPanelImage, QStringLiteral("RzLabelImageInfo"),
           QStringLiteral("Ziehen Sie eine Bilddatei hierher oder wählen Sie eine Datei aus."));
  RzPanelImageOCR = new TDropZone(QStringLiteral("RzPanelImageOCR"), QStringLiteral("Image"),
                                  QStringLiteral("RzBmpButtonImage"), RzPanelImage);
  RzPanelImageOCR->setGeometry(ContentRect);
  connect(RzPanelImageOCR->Button(), &QPushButton::clicked, this, &TFormMain::ChooseImage);
  connect(RzPanelImageOCR, &TDropZone::FilesDropped, this, &TFormMain::DropImageFiles);

  // The picture's name and page count above it.
  RzLabelImageFile = new QLabel(RzPanelImage);
  RzLabelImageFile->setObjectName(QStringLiteral("RzLabelImageFile"));
  RzLabelImageFile->setGeometry(ContentRect.left(), ContentRect.top(), ContentRect.width(), 22);
  // A file name is text from outside. With the label's default format, Qt would guess whether it
  // is rich text, and a name containing tags could be rendered instead of shown literally.
  RzLabelImageFile->setTextFormat(Qt::PlainText);
  RzLabelImageFile->setStyleSheet(QStringLiteral("color: #232f3b; font-weight: 600;"));
  RzLabelImageFile->hide();
  ScrollBoxImage = makePictureView(RzPanelImage, QStringLiteral("ScrollBoxImage"));
  // This replaces the geometry set by makePictureView: the top moves from 100 to 126 and the
  // height shrinks from 305 to 279, so the bottom edge stays put. The 22-pixel file label above
  // ends at 122, leaving a gap of 4.
  ScrollBoxImage->setGeometry(ContentRect.adjusted(0, 26, 0, 0));
  // Created without a parent because setWidget hands it to the scroll area, which deletes it from
  // then on.
  ImageImage = new QLabel;
  ImageImage->setObjectName(QStringLiteral("ImageImage"));
  ImageImage->setProperty("vandrelSymbol", true);
  ScrollBoxImage->setWidget(ImageImage);
  RzLabelImageClear = MakeResetLink(RzPanelImage, QStringLiteral("RzLabelImageClear"));
  connect(RzLabelImageClear, &QPushButton::clicked, this, &TFormMain::ClearImage);

  auto* cancel = MakeTile(RzPanelImage, QStringLiteral("AdvMetroTileImageCancel"),
                          QStringLiteral("Abbrechen"), 0);
  AdvMetroTileImageNext =
      MakeTile(RzPanelImage, QStringLiteral("AdvMetroTileImageNext"), QStringLiteral("Weiter"), 2);
  // While the tile is disabled, a click can neither set OCRMode nor lead on to the settings.
  AdvMetroTileImageNext->setEnabled(false);
  connect(cancel, &TMetroTile::clicked, this, &TFormMain::Cancel);
  connect(AdvMetroTileImageNext, &TMetroTile::clicked, this, [this] {
    // Records that the user came by the image step. The settings screen's back tile reads it: 1
    // returns to the PDF step, any other value to this one.
    OCRMode = 2;
    ShowScreen(RzPanelSettings);
  });
}

void TFormMain::BuildSettings() {
  RzPanelSettings = makeScreen(this, QStringLiteral("RzPanelSettings"));
  MakeTitle(RzPanelSettings, QStringLiteral("RzLabelSettingsTitle"),
            QStringLiteral("2. Schritt: Einstellungen festlegen"));
  MakeInfo(RzPanelSettings, QStringLiteral("RzLabelSettingsInfo"),
           QStringLiteral("Wählen Sie die Sprachen des Textes und wie das Bild aufbereitet "
                          "werden soll."));

  auto* languagesLabel = new QLabel(QStringLiteral("Sprachen des Textes"), RzPanelSettings);
  languagesLabel->setObjectName(QStringLiteral("RzLabelSettingsLanguages"));
  languagesLabel->setStyleSheet(QStringLiteral("color: #232f3b; font-weight: 600;"));
  languagesLabel->setGeometry(32, 96, 300, 22);
  FlatCheckListBoxSettingsLanguages = new QListWidget(RzPanelSettings);
  FlatCheckListBoxSettingsLanguages->setObjectName(
      QStringLiteral("FlatCheckListBoxSettingsLanguages"));
  FlatCheckListBoxSettingsLanguages->setGeometry(32, 122, 300, 286);
  FlatCheckListBoxSettingsLanguages->setStyleSheet(QStringLiteral(
      "QListWidget { border: 1px solid #d3dbe4; border-radius: 6px; background: white;"
      " padding: 2px; }"
      "QListWidget::item { padding: 2px 4px; }"));
  // Items are appended in table order, so row i stands for TextLanguages[i] and for
  // FOptions.LanguageChecked[i]. Sorting or inserting rows would assign the checks to the wrong
  // languages.
  for (const TTextLanguage& language : TextLanguages) {
    auto* item = new QListWidgetItem(QString::fromUtf16(language.GermanName),
                                     FlatCheckListBoxSettingsLanguages);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The check box is drawn only once an item has a check state; the user-checkable flag alone
    // does not show one.
    item->setCheckState(Qt::Unchecked);
  }
  auto* optionsLabel =
      new QLabel(QStringLiteral("Bildaufbereitung und Erkennung"), RzPanelSettings);
  optionsLabel->setObjectName(QStringLiteral("RzLabelSettingsOptions"));
  optionsLabel->setStyleSheet(QStringLiteral("color: #232f3b; font-weight: 600;"));
  optionsLabel->setGeometry(356, 96, 390, 22);
  for (int i = 0; i < SwitchCount; ++i) {
    auto* slider = new TOnOffSlider(QString::fromUtf16(Switches[i].GermanCaption), RzPanelSettings);
    slider->setObjectName(QString::fromUtf16(Switches[i].ComponentName));
    // Rows are 41 pixels apart and 38 high, leaving 3 between them: the switch with index 2 starts
    // at 122 + 82 = 204.
    slider->setGeometry(352, 122 + i * 41, 394, 38);
    FSwitches[i] = slider;
  }

  auto* cancel = MakeTile(RzPanelSettings, QStringLiteral("AdvMetroTileSettingsCancel"),
                          QStringLiteral("Abbrechen"), 0);
  auto* back = MakeTile(RzPanelSettings, QStringLiteral("AdvMetroTileSettingsBack"),
                        QStringLiteral("Zurück"), 1);
  auto* next = MakeTile(RzPanelSettings, QStringLiteral("AdvMetroTileSettingsNext"),
                        QStringLiteral("Erkennung starten"), 2);
  connect(cancel, &TMetroTile::clicked, this, &TFormMain::Cancel);
  // OCRMode is read at the click, not when the tile is built, so one settings screen serves both
  // routes.
  connect(back, &TMetroTile::clicked, this,
          [this] { ShowScreen(OCRMode == 1 ? RzPanelPDF : RzPanelImage); });
  connect(next, &TMetroTile::clicked, this, &TFormMain::StartRecognition);
}

// Copies FOptions into the controls. The list is still null before BuildSettings has run, and then
// nothing happens; the switches are created in the same method, so this one test covers them too.
void TFormMain::SyncSettingsWidgets() {
  if (FlatCheckListBoxSettingsLanguages == nullptr) {
    return;
  }
  for (int i = 0; i < TextLanguageCount; ++i) {
    FlatCheckListBoxSettingsLanguages->item(i)->setCheckState(
        FOptions.LanguageChecked[i] ? Qt::Checked : Qt::Unchecked);
  }
  for (int i = 0; i < SwitchCount; ++i) {
    FSwitches[i]->setChecked(FOptions.SwitchOn[i]);
  }
}

// The reverse of SyncSettingsWidgets: overwrites the checks and switches in FOptions with what the
// controls show. It needs the controls made by BuildSettings.
void TFormMain::ReadSettingsWidgets() {
  for (int i = 0; i < TextLanguageCount; ++i) {
    FOptions.LanguageChecked[i] =
        FlatCheckListBoxSettingsLanguages->item(i)->checkState() == Qt::Checked;
  }
  for (int i = 0; i < SwitchCount; ++i) {
    FOptions.SwitchOn[i] = FSwitches[i]->isChecked();
  }
}

void TFormMain::ShowScreen(QWidget* screen) {
  // The casts give the list a single element type, which the loop needs. Screens not built yet are
  // skipped, and passing null hides them all. A new screen must be added here and in
  // VisibleScreen.
  for (QWidget* panel : {RzPanelStart, static_cast<QWidget*>(RzPanelPDF), RzPanelImage,
                         RzPanelSettings, static_cast<QWidget*>(RzPanelOCR)}) {
    if (panel != nullptr) {
      panel->setVisible(panel == screen);
    }
  }
  // A keyboard user must not be left on a control that went away with the old
  // screen: the new screen's first control takes the focus.
  const QWidget* focused = QApplication::focusWidget();
  // Focus stays where it is if it is already on a visible control inside the new screen.
  if (screen != nullptr &&
      (focused == nullptr || !focused->isVisible() || !screen->isAncestorOf(focused))) {
    for (QWidget* child : screen->findChildren<QWidget*>()) {
      // Takes the first child that Tab can reach, is enabled and is not hidden within the screen.
      // isVisibleTo ignores whether the window itself is showing, so this also works during
      // start-up.
      if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() &&
          child->isVisibleTo(screen)) {
        child->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
}

QWidget* TFormMain::VisibleScreen() const {
  for (QWidget* panel : {RzPanelStart, static_cast<QWidget*>(RzPanelPDF), RzPanelImage,
                         RzPanelSettings, static_cast<QWidget*>(RzPanelOCR)}) {
    // isHidden looks at the panel's own state, while isVisible would also be false whenever the
    // window is not shown. The result is null when no screen has been shown yet or all are hidden.
    if (panel != nullptr && !panel->isHidden()) {
      return panel;
    }
  }
  return nullptr;
}

}  // namespace vandrel::app
