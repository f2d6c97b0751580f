/*
 * Checks the settings store and the recognition options that are read from it and written back.
 * One group of tests hand-writes an ini file in a temporary folder and opens a store on it; the
 * other lets the store find its own place below private XDG folders. Values that cannot be
 * understood have to come back as absent, because the options rely on absence to keep their
 * defaults.
 */
#include "TSettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include "AppTestSupport.h"
#include "TRecognitionOptions.h"

using namespace vandrel::app;

namespace {

// Writes the ini text to a file inside dir and opens a store on it. QTemporaryDir deletes its
// folder when destroyed, so dir has to outlive the returned store.
TSettingsStore storeWith(const QTemporaryDir& dir, const QByteArray& ini) {
  const QString file = dir.path() + QStringLiteral("/Vandrel.ini");
  QFile out(file);
  EXPECT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(ini);
  return TSettingsStore(file);
}

}  // namespace

TEST(TSettingsStore, LivesInTheXdgConfigFolder) {
  vandrel::apptest::PrivateXdgFolders xdg;
  TSettingsStore store;
  EXPECT_EQ(store.FileName(), xdg.SettingsFile());
  // The file has to exist while the store is still alive, so the write cannot wait for the
  // destructor.
  store.WriteInteger(QStringLiteral("oSkew"), 1);
  EXPECT_TRUE(QFile::exists(xdg.SettingsFile()));
}

TEST(TSettingsStore, ValuesOfTheWrongTypeReadAsAbsent) {
  QTemporaryDir dir;
  // Qt's ini reader turns "1, 2" into a string list and @ByteArray(1) into a byte array, and
  // 99999999999 does not fit a 32-bit int. None of these may pass as a switch.
  const TSettingsStore store = storeWith(dir,
                                         "[General]\n"
                                         "oSkew=5\n"
                                         "oNoise=0\n"
                                         "oLines=-3\n"
                                         "oDict=abc\n"
                                         "oMixed=1, 2\n"
                                         "oRotation=99999999999\n"
                                         "oBarcodes=\n"
                                         "Language=fr\n"
                                         "oLanguage1=@ByteArray(1)\n");
  struct Case {
    const char16_t* name;
    std::optional<bool> on;
  };
  // A whole number other than zero counts as on, so -3 gives true. oLanguage2 is not in the file
  // at all and must look the same as a damaged value.
  for (const Case& c : {Case{u"oSkew", true}, Case{u"oNoise", false}, Case{u"oLines", true},
                        Case{u"oDict", std::nullopt}, Case{u"oMixed", std::nullopt},
                        Case{u"oRotation", std::nullopt}, Case{u"oBarcodes", std::nullopt},
                        Case{u"oLanguage1", std::nullopt}, Case{u"oLanguage2", std::nullopt}}) {
    EXPECT_EQ(store.ReadSwitch(QString::fromUtf16(c.name)), c.on)
        << QString::fromUtf16(c.name).toStdString();
  }
  EXPECT_EQ(store.ReadText(QStringLiteral("Language")), QStringLiteral("fr"));
  EXPECT_EQ(store.ReadText(QStringLiteral("oMixed")), std::nullopt);
  EXPECT_EQ(store.ReadText(QStringLiteral("Missing")), std::nullopt);
}

TEST(TRecognitionOptions, RestoreKeepsDefaultsForAbsentValuesAndStoreWritesOnesAndZeros) {
  QTemporaryDir dir;
  TSettingsStore store = storeWith(dir, "[General]\noSkew=0\noDict=5\noLanguage15=1\n"
                                        "oLanguage3=0\noLines=text\n");
  TRecognitionOptions options;
  // English checks entry 3 by default, so the stored oLanguage3=0 has to win over a default that
  // is on.
  options.ResetLanguageChecks(QStringLiteral("en"));
  options.Restore(store);
  EXPECT_FALSE(options.SwitchOn[static_cast<int>(TSwitch::Skew)]);
  EXPECT_TRUE(options.SwitchOn[static_cast<int>(TSwitch::Dict)]);
  EXPECT_TRUE(options.SwitchOn[static_cast<int>(TSwitch::Lines)]);
  EXPECT_TRUE(options.LanguageChecked[15]);
  EXPECT_FALSE(options.LanguageChecked[3]);

  options.Store(store);
  // The 5 read from the file comes back as 1: the options hold a bool and lose the original
  // number. oLines was unreadable text, kept its default and is now replaced by a proper 1.
  EXPECT_EQ(store.ReadInteger(QStringLiteral("oDict")), 1);
  EXPECT_EQ(store.ReadInteger(QStringLiteral("oSkew")), 0);
  EXPECT_EQ(store.ReadInteger(QStringLiteral("oLines")), 1);
  EXPECT_EQ(store.ReadInteger(QStringLiteral("oLanguage25")), 0);
}
