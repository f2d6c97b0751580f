#include "TRecognitionOptions.h"

#include <initializer_list>
#include <utility>

#include "TSettingsStore.h"
#include "TZidirOCR.h"

namespace vandrel::app {

const std::array<TSwitchInfo, SwitchCount> Switches = {{
    {u"AdvSmoothSliderSettingsBarcodes", u"Barcodes scannen", u"oBarcodes"},
    {u"AdvSmoothSliderSettingsSkew", u"Schiefe Bilder erkennen/korrigieren", u"oSkew"},
    {u"AdvSmoothSliderSettingsRotation", u"Rotation erkennen (90°/180°/270°)", u"oRotation"},
    {u"AdvSmoothSliderSettingsNoise", u"Störungsfilter anwenden", u"oNoise"},
    {u"AdvSmoothSliderSettingsLines", u"Linien erkennen/entfernen", u"oLines"},
    {u"AdvSmoothSliderSettingsMixed", u"Buchstaben und Ziffern gemischt", u"oMixed"},
    {u"AdvSmoothSliderSettingsDict", u"Wörterbuch verwenden", u"oDict"},
}};

namespace {

void setOption(ocr::TZidirOCR& zidir,
               int CfgObj,
               const QString& path,
               const QString& value,
               int& firstError) {
  const int result =
      zidir.Cfg_SetOption(CfgObj, 0, reinterpret_cast<const ZidirChar*>(path.utf16()),
                          reinterpret_cast<const ZidirChar*>(value.utf16()));
  if (ocr::TZidirOCR::IsError(result) && firstError == 0) {
    firstError = result;
  }
}

QString text(const char16_t* s) {
  return QString::fromUtf16(s);
}

QString languageValueName(int index) {
  return QStringLiteral("oLanguage") + QString::number(index);
}

}  // namespace

void TRecognitionOptions::ResetLanguageChecks(const QString& interfaceLanguage) {
  LanguageChecked.fill(false);
  LanguageChecked[interfaceLanguage == QStringLiteral("de") ? TextLanguageGerman
                                                            : TextLanguageEnglish] = true;
}

void TRecognitionOptions::Restore(const TSettingsStore& store) {
  for (int i = 0; i < SwitchCount; ++i) {
    if (const auto on = store.ReadSwitch(text(Switches[i].ValueName))) {
      SwitchOn[i] = *on;
    }
  }
  for (int i = 0; i < TextLanguageCount; ++i) {
    if (const auto checked = store.ReadSwitch(languageValueName(i))) {
      LanguageChecked[i] = *checked;
    }
  }
}

void TRecognitionOptions::Store(TSettingsStore& store) const {
  for (int i = 0; i < SwitchCount; ++i) {
    store.WriteInteger(text(Switches[i].ValueName), SwitchOn[i] ? 1 : 0);
  }
  for (int i = 0; i < TextLanguageCount; ++i) {
    store.WriteInteger(languageValueName(i), LanguageChecked[i] ? 1 : 0);
  }
}

bool TRecognitionOptions::AnyLanguageChecked() const {
  for (const bool checked : LanguageChecked) {
    if (checked) {
      return true;
    }
  }
  return false;
}

int TRecognitionOptions::ApplyToEngine(ocr::TZidirOCR& zidir, int CfgObj) const {
  int firstError = 0;
  auto set = [&](const QString& path, const QString& value) {
    setOption(zidir, CfgObj, path, value, firstError);
  };
  const auto onOff = [this](TSwitch s) {
    return SwitchOn[static_cast<int>(s)] ? QStringLiteral("1") : QStringLiteral("0");
  };

  set(QStringLiteral("Zoning/FindBarcodes"), onOff(TSwitch::Barcodes));
  const std::initializer_list<std::pair<const char16_t*, const char16_t*>> fixed = {
      {u"ImgAlizer/Inversion", u"2"},   {u"Zoning/DetectInversion", u"1"},
      {u"Main/GrayMode", u"0"},         {u"Main/FastMode", u"0"},
      {u"Binarizer/SimpleThr", u"255"}, {u"WordAlizer/TextQual", u"-1"},
  };
  for (const auto& [path, value] : fixed) {
    set(text(path), text(value));
  }
  set(QStringLiteral("ImgAlizer/SkewAngle"),
      SwitchOn[static_cast<int>(TSwitch::Skew)] ? QStringLiteral("360") : QStringLiteral("0"));
  set(QStringLiteral("ImgAlizer/AutoRotate"), onOff(TSwitch::Rotation));
  set(QStringLiteral("ImgAlizer/NoiseFilter"), onOff(TSwitch::Noise));
  set(QStringLiteral("PixLines/RemoveLines"), onOff(TSwitch::Lines));
  set(QStringLiteral("PixLines/FindHorLines"), onOff(TSwitch::Lines));
  set(QStringLiteral("PixLines/FindVerLines"), onOff(TSwitch::Lines));
  set(QStringLiteral("WordAlizer/CorrectMixed"), onOff(TSwitch::Mixed));
  set(QStringLiteral("Dictionaries/UseDictionary"), onOff(TSwitch::Dict));
  for (int i = 0; i < TextLanguageCount; ++i) {
    set(QStringLiteral("Languages/") + text(TextLanguages[i].EngineName),
        LanguageChecked[i] ? QStringLiteral("1") : QStringLiteral("0"));
  }
  return firstError;
}

void TRecognitionOptions::ApplyPageScale(ocr::TZidirOCR& zidir, int CfgObj) {
  int ignored = 0;
  setOption(zidir, CfgObj, QStringLiteral("ImgAlizer/AutoScale"), QStringLiteral("1"), ignored);
  setOption(zidir, CfgObj, QStringLiteral("ImgAlizer/ScaleFactor"), QStringLiteral("1.0"), ignored);
}

}  // namespace vandrel::app
