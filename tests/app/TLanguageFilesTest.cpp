// Language files: the profile reader, the translation of the window and the message
// table, the language menu with its fallback, and the completeness of de.ini and en.ini.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <memory>

#include "AppTestSupport.h"
#include "TFormMain.h"
#include "TProfileFile.h"
#include "TWidgetKit.h"
#include "TsmlFormLangRes.h"
#include "TsmlLangRes.h"
#include "TsmlMsgLangRes.h"

using namespace vandrel::app;

namespace {

// ASSERT_TRUE leaves only this helper when the file cannot be opened; the calling test records the
// failure and runs on without the file. WriteOnly empties a file that is already there, and the
// destructor of QFile closes it, so the content is on disk when the call returns.
void writeFile(const QString& file, const QByteArray& content) {
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(content);
}

// Each test has private folders, and the same folder serves as the program folder, so the form
// finds just the language files a test has put there. Install or write them before FormCreate,
// which applies the stored language.
class Languages : public ::testing::Test {
 protected:
  // The locale is fixed to German so that the results do not depend on the machine running the
  // tests. FormCreate is left to the test, which may first want to store a language or attach a
  // signal spy.
  std::unique_ptr<TFormMain> MakeForm() {
    FakeZidir_Reset(1, nullptr, 0, ZIDIR_OK);
    TFormMainOptions options;
    options.ProgramDir = Xdg.Path();
    options.EngineFile = vandrel::apptest::FakeEnginePath();
    options.SystemLocale = QLocale(QLocale::German, QLocale::Germany);
    options.Messages = &Sink;
    return std::make_unique<TFormMain>(options);
  }
  // Reads the setting through a QSettings object of its own, so the check rests on what the form
  // has stored and not on its members. A missing key gives an empty string.
  QString Stored() const {
    return QSettings(Xdg.SettingsFile(), QSettings::IniFormat)
        .value(QStringLiteral("Language"))
        .toString();
  }
  // The name is the object name of a QLabel in the form. The result of findChild is used at once,
  // so pass only names that exist.
  QString Caption(const TFormMain& form, const char16_t* name) const {
    return form.findChild<QLabel*>(QString::fromUtf16(name))->text();
  }

  vandrel::apptest::PrivateXdgFolders Xdg;
  vandrel::apptest::CapturingSink Sink;
};

}  // namespace

TEST(ProfileFile, ReadsValuesByTheProfileRules) {
  // The text starts with a byte order mark and mixes CRLF and LF line ends on purpose; neither may
  // end up in a section name, a key or a value.
  const TProfileFile ini =
      TProfileFile::Parse(QStringLiteral("\uFEFF; comment\r\n"
                                         "orphan=before any section\n"
                                         "[FormMain]\r\n"
                                         "  Plain =  some text  \r\n"
                                         "Quoted=\"  kept blanks \"\n"
                                         "Empty=\n"
                                         "Angle=< word >\n"
                                         "Twice=first\n"
                                         "twice=second\n"
                                         "Equals=a=b\n"
                                         "NoEquals\n"
                                         "[ other ]\n"
                                         "Plain=other section\n"));
  struct Case {
    const char* section;
    const char* key;
    std::optional<QString> value;
  };
  // Names match without regard to case, and blanks around a section name do not count, so "[ other
  // ]" is found as "Other". The first of two equal keys wins, and a value starts after the first
  // equals sign, which makes "Equals=a=b" read as "a=b". "Empty=" is present with an empty value,
  // while "NoEquals" counts as absent. Angle brackets stay untouched at this level.
  const Case cases[] = {
      {"FormMain", "Plain", QStringLiteral("some text")},
      {"formmain", "PLAIN", QStringLiteral("some text")},
      {"FormMain", "Quoted", QStringLiteral("  kept blanks ")},
      {"FormMain", "Empty", QString()},
      {"FormMain", "Angle", QStringLiteral("< word >")},
      {"FormMain", "Twice", QStringLiteral("first")},
      {"FormMain", "Equals", QStringLiteral("a=b")},
      {"FormMain", "NoEquals", std::nullopt},
      {"FormMain", "Missing", std::nullopt},
      {"Other", "Plain", QStringLiteral("other section")},
      {"", "orphan", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadString(QLatin1String(c.section), QLatin1String(c.key)), c.value)
        << c.section << "/" << c.key;
  }

  // Values are cut to 2047 characters; a missing file reads as empty.
  const QString longValue(3000, QLatin1Char('x'));
  EXPECT_EQ(TProfileFile::Parse(QStringLiteral("[s]\nk=") + longValue)
                .ReadString(QStringLiteral("s"), QStringLiteral("k"))
                ->size(),
            2047);
  // ReadString returns an optional, so this asks for an absent value and not merely for an empty
  // one.
  EXPECT_FALSE(TProfileFile::Load(QStringLiteral("/nonexistent/x.ini"))
                   .ReadString(QStringLiteral("s"), QStringLiteral("k")));
}

TEST(ProfileFile, LanguageValuesTreatEmptyAsAbsentAndUnwrapAngles) {
  // LangValue adds two rules to ReadString: an empty value counts as absent, and one pair of angle
  // brackets is taken off with the blanks inside kept. So "B=" and the quoted empty "E" are
  // absent, "<>" is the way to ask for a text that really is empty, and the lone "<" of D is
  // returned as it stands because nothing closes it.
  const TProfileFile ini = TProfileFile::Parse(
      QStringLiteral("[FormMain]\nA=< word >\nB=\nC=<>\nD=<\nE=\"\"\nF=plain\n"));
  struct Case {
    const char* key;
    std::optional<QString> value;
  };
  const Case cases[] = {
      {"A", QStringLiteral(" word ")}, {"B", std::nullopt}, {"C", QString()},
      {"D", QStringLiteral("<")},      {"E", std::nullopt}, {"F", QStringLiteral("plain")}};
  for (const Case& c : cases) {
    EXPECT_EQ(TsmlLangRes::LangValue(ini, QStringLiteral("FormMain"), QLatin1String(c.key)),
              c.value)
        << c.key;
  }
}

TEST(LangRes, OwnerMustBeAWindow) {
  QWidget window;
  // The child belongs to the window and is deleted with it. It has a parent and so is no window
  // itself, which is what the constructor has to refuse.
  auto* child = new QWidget(&window);
  EXPECT_THROW(TsmlMsgLangRes(child, QString()), std::invalid_argument);
  EXPECT_THROW(TsmlMsgLangRes(nullptr, QString()), std::invalid_argument);
  TsmlMsgLangRes res(&window, QString());
  // The entries start at number 0, so with 100 of them the number 100 is the first one past the
  // end. It gives an empty string instead of an exception.
  EXPECT_EQ(res.MsgList().size(), 100);
  EXPECT_EQ(res.MsgList().front(), QStringLiteral("Str0="));
  EXPECT_EQ(res.GetResString(100), QString());
}

TEST(WidgetKit, FileFiltersBecomeQtFilters) {
  // The input alternates description and patterns, separated by bars; the semicolons between
  // patterns become blanks. A text without a bar passes through unchanged.
  EXPECT_EQ(QtFileFilter(QStringLiteral("Bilder|*.bmp;*.png|PDF|*.pdf")),
            QStringLiteral("Bilder (*.bmp *.png);;PDF (*.pdf)"));
  EXPECT_EQ(QtFileFilter(QStringLiteral("All (*)")), QStringLiteral("All (*)"));
}

TEST_F(Languages, StoredLanguageIsAppliedByItsLowerCaseFile) {
  vandrel::apptest::InstallLanguageFiles(Xdg.Path());
  QFile::copy(Xdg.Path() + QStringLiteral("/en.ini"), Xdg.Path() + QStringLiteral("/fr.ini"));
  // This replaces the whole copy, so fr.ini holds just these keys and no English text is left in
  // it.
  writeFile(Xdg.Path() + QStringLiteral("/fr.ini"),
            "[FormMain]\nRzLabelStartTitle_Caption=Bienvenue dans Vandrel\nStr27=Aucune langue\n"
            "Str1=< Version >\n");
  // The temporary QSettings writes the value when it is destroyed at the end of the statement,
  // before the form exists. The upper case is deliberate: the form has to look for fr.ini and
  // store "fr" again.
  QSettings(Xdg.SettingsFile(), QSettings::IniFormat)
      .setValue(QStringLiteral("Language"), QStringLiteral("FR"));
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());

  EXPECT_EQ(Stored(), QStringLiteral("fr"));
  EXPECT_EQ(Caption(*form, u"RzLabelLanguage"), QStringLiteral("FR"));
  EXPECT_EQ(Caption(*form, u"RzLabelStartTitle"), QStringLiteral("Bienvenue dans Vandrel"));
  EXPECT_EQ(form->LangStrings[27], QStringLiteral("Aucune langue"));
  // "< Version >" keeps its blanks: the label shows two blanks before the number.
  EXPECT_EQ(form->LangStrings[1], QStringLiteral(" Version "));
  EXPECT_EQ(Caption(*form, u"RzLabelVersion"),
            QStringLiteral(" Version  ") + TFormMain::VersionText());
  // Keys fr.ini lacks keep the German texts applied before it.
  EXPECT_EQ(form->LangStrings[25],
            QStringLiteral("Bei der Texterkennung ist ein Fehler aufgetreten."));
  EXPECT_EQ(Caption(*form, u"RzLabelImageTitle"),
            QStringLiteral("1. Schritt: Bilddatei auswählen"));
  EXPECT_TRUE(Sink.Warnings.empty());
}

TEST_F(Languages, MenuListsEveryIniFileAndUnknownFilesFallBackToGerman) {
  vandrel::apptest::InstallLanguageFiles(Xdg.Path());
  writeFile(Xdg.Path() + QStringLiteral("/setup.ini"), "[Setup]\nPath=/opt\n");
  writeFile(Xdg.Path() + QStringLiteral("/readme.txt"), "not a language");
  // A folder whose name ends in .ini must not appear in the menu, and neither must the text file.
  QDir().mkdir(Xdg.Path() + QStringLiteral("/folder.ini"));
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());

  // Sorted because the order in which a folder lists its files is not fixed.
  QStringList entries = form->LanguageMenuEntries();
  entries.sort();
  EXPECT_EQ(entries,
            (QStringList{QStringLiteral("DE"), QStringLiteral("EN"), QStringLiteral("SE")}));

  // German is already showing after FormCreate. Switching to English first makes the fallback
  // below visible; without it the last check would pass even if nothing happened.
  form->InitLanguage(QStringLiteral("en"));
  EXPECT_EQ(Caption(*form, u"RzLabelStartTitle"), QStringLiteral("Welcome to Vandrel"));
  // "SE" names setup.ini's first letters; se.ini does not exist, so German applies.
  form->InitLanguage(QStringLiteral("SE"));
  // The language really applied is stored, not the one asked for.
  EXPECT_EQ(Stored(), QStringLiteral("de"));
  EXPECT_EQ(Caption(*form, u"RzLabelLanguage"), QStringLiteral("DE"));
  EXPECT_EQ(Caption(*form, u"RzLabelStartTitle"), QStringLiteral("Willkommen in Vandrel"));
}

TEST_F(Languages, AFileLackingAMessageKeepsThePreviousLanguagesText) {
  vandrel::apptest::InstallLanguageFiles(Xdg.Path());
  // Str25 is present but empty, which counts as absent, so this covers an empty message as well as
  // the many that are not in the file at all.
  writeFile(Xdg.Path() + QStringLiteral("/xx.ini"), "[FormMain]\nStr24=only this one\nStr25=\n");
  auto form = MakeForm();
  ASSERT_TRUE(form->FormCreate());
  const QString german25 = form->LangStrings[25];
  form->InitLanguage(QStringLiteral("xx"));
  EXPECT_EQ(form->LangStrings[24], QStringLiteral("only this one"));
  EXPECT_EQ(form->LangStrings[25], german25);
  // The lookup by name ignores case: the file spells the key "Str24".
  EXPECT_EQ(form->MsgLangRes().GetResString(QStringLiteral("str24")),
            QStringLiteral("only this one"));
}

TEST_F(Languages, MissingGermanFileWarnsAndAsksToEnd) {
  auto form = MakeForm();
  // The spy has to be connected before FormCreate, because the signal is sent during that call and
  // would otherwise be missed.
  QSignalSpy quit(form.get(), &TFormMain::QuitRequested);
  // FormCreate succeeds even without any language file; the wish to end travels by the signal
  // alone.
  ASSERT_TRUE(form->FormCreate());
  EXPECT_EQ(Sink.Warnings,
            std::vector<QString>{QStringLiteral("Sprachdateien nicht gefunden, bitte nehmen Sie\n"
                                                "eine Neuinstallation der Software vor!")});
  EXPECT_EQ(quit.count(), 1);
  EXPECT_EQ(Stored(), QStringLiteral("de"));
}

TEST_F(Languages, BothFilesHoldEveryKeyTheWindowReads) {
  auto form = MakeForm();
  // Collects the key names from the raw lines, since a settings reader would merge duplicates and
  // hide them. Names are lowered because lookups ignore case, and sorted so that the two files may
  // differ in order.
  const auto keysOf = [](const QString& file) {
    QSettings ini(file, QSettings::IniFormat);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList keys;
    for (const QByteArray& line : f.readAll().split('\n')) {
      const int equals = line.indexOf('=');
      // Section headers have no equals sign and drop out here, as do comments. Sections are not
      // recorded, so a name used in two sections counts as a duplicate.
      if (equals > 0 && !line.startsWith(';')) {
        keys.append(QString::fromUtf8(line.left(equals)).trimmed().toLower());
      }
    }
    keys.sort();
    return keys;
  };
  const QStringList de = keysOf(QStringLiteral(VANDREL_RESOURCES_DIR "/de.ini"));
  const QStringList en = keysOf(QStringLiteral(VANDREL_RESOURCES_DIR "/en.ini"));
  EXPECT_EQ(de, en);
  // The set drops repeated names, so the sizes agree only without duplicates. As both lists were
  // found equal, this covers en.ini too.
  EXPECT_EQ(QSet<QString>(de.begin(), de.end()).size(), de.size()) << "duplicate keys";

  const QStringList walked = form->FormLangRes().TranslationKeys();
  // The lower bound keeps the loop below from passing because the walk found little or nothing.
  EXPECT_GT(walked.size(), 60);
  for (const QString& key : walked) {
    EXPECT_TRUE(de.contains(key.toLower())) << key.toStdString();
  }
  for (const int n :
       {1,  6,  7,  8,  9,  10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
        27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
        47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79}) {
    EXPECT_TRUE(de.contains(QStringLiteral("str") + QString::number(n))) << n;
  }
}
