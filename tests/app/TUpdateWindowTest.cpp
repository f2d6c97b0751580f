// The update check as the window shows it, against a real HTTPS server on this
// machine: the offer, and what the install button does with every kind of answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>

#include "AppTestSupport.h"
#include "LocalHttpsServer.h"
#include "TFormMain.h"
#include "TUpdateCheck.h"
#include "TestCrypto.h"
#include "UrlRecorder.h"

using namespace vandrel::app;
using vandrel::apptest::CapturingSink;
using vandrel::apptest::LocalHttpsServer;

namespace {

// One step above the program's own version, which the popup shows as 1.001, so this file leads to
// an offer.
const QByteArray Offer = "[data full]\nversion=1.002\nsize=4096\n";

// Every file below folder, as paths relative to it.
QStringList filesBelow(const QString& folder) {
  QStringList files;
  // Hidden and system files are included so that a partial download under a dot name would show up
  // as well. Folders are not listed, so an empty folder counts as nothing.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    files.append(QDir(folder).relativeFilePath(it.next()));
  }
  // The iterator gives no fixed order, and the results are compared as whole lists.
  files.sort();
  return files;
}

// Runs the real main window against a local server, a fake engine and private folders. A test has
// to serve /update.ini before it calls MakeForm, because the window asks for that file while it is
// being created.
class UpdateWindow : public ::testing::Test {
 protected:
  // Returns a window whose update check has already ended, so a test can look at the offer at
  // once. It also resets the fake engine, so a test that needs progress steps has to set them
  // afterwards.
  std::unique_ptr<TFormMain> MakeForm() {
    FakeZidir_Reset(1, nullptr, 0, ZIDIR_OK);
    TFormMainOptions options;
    options.ProgramDir = Xdg.Path();
    vandrel::apptest::InstallLanguageFiles(Xdg.Path());
    options.EngineFile = vandrel::apptest::FakeEnginePath();
    options.SystemLocale = QLocale(QLocale::German, QLocale::Germany);
    options.Messages = &Sink;
    TUpdateSettings settings;
    settings.Host = Server.Host();
    settings.PublicKey = Signer.PublicKey();
    settings.TrustedCertificates = Server.Certificates();
    // 256 KiB is 262144 bytes: the package of 100000 bytes fits, and the oversize one of 300000
    // does not.
    settings.MaxPackageSize = 256 * 1024;
    // Short enough for a host that stops answering to be given up well within the ten seconds a
    // test waits.
    settings.StallTimeout = std::chrono::milliseconds(1000);
    // A fixed answer keeps the test independent of the network state of the machine it runs on.
    settings.Reachability = [] { return QNetworkInformation::Reachability::Online; };
    options.Update = settings;
    auto form = std::make_unique<TFormMain>(options);
    // Connected before FormCreate, which starts the check; a later spy could miss its end.
    QSignalSpy ended(&form->UpdateCheck(), &TUpdateCheck::CheckEnded);
    EXPECT_TRUE(form->FormCreate());
    EXPECT_TRUE(ended.wait(5000));
    return form;
  }

  // Reports a missing widget by name. It has to use EXPECT, because the ASSERT macros work only in
  // functions that return void.
  template <typename T>
  static T* Find(const QWidget& form, const char* name) {
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  vandrel::apptest::PrivateXdgFolders Xdg;
  CapturingSink Sink;
  LocalHttpsServer Server;
  vandrel::apptest::SigningKey Signer;
};

TEST_F(UpdateWindow, ANewerVersionShowsTheLinkAndThePopupNamesBothVersions) {
  Server.Serve("/update.ini", LocalHttpsServer::Ok(Offer));
  auto form = MakeForm();
  form->show();
  EXPECT_TRUE(Find<QLabel>(*form, "RzLabelVersion")->isHidden());
  auto* link = Find<QLabel>(*form, "RzLabelUpdate");
  EXPECT_TRUE(link->isVisible());
  EXPECT_EQ(link->text(), QStringLiteral("Klicken Sie hier, um die neue Version zu installieren!"));
  auto* icon = Find<QAbstractButton>(*form, "ImageUpdate");
  EXPECT_TRUE(icon->isVisible());

  icon->click();
  auto* popup = Find<QWidget>(*form, "AdvPopupUpdate");
  ASSERT_TRUE(popup->isVisible());
  EXPECT_EQ(Find<QLabel>(*form, "RzLabelUpdateInfo")->text(),
            QStringLiteral("Neue Version verfügbar: 1.002. Ihre Version: 1.001."));
  EXPECT_EQ(Find<QAbstractButton>(*form, "RzBmpButtonUpdateDownload")->text(),
            QStringLiteral("Installation starten"));
  // The popup's position is in screen coordinates and is mapped back into the form. Its lower edge
  // sits 35 pixels below the top of the icon: with the icon at y 500 and a popup 200 high, the
  // popup starts at 335 and ends at 535.
  EXPECT_EQ(form->mapFromGlobal(popup->pos()), QPoint(5, icon->y() - popup->height() + 35));
  Find<QAbstractButton>(*form, "RzBmpButtonUpdateCancel")->click();
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(UpdateWindow, TheSameVersionShowsNothing) {
  Server.Serve("/update.ini", LocalHttpsServer::Ok("[data full]\nversion=1.001\nsize=1\n"));
  auto form = MakeForm();
  form->show();
  EXPECT_TRUE(Find<QLabel>(*form, "RzLabelVersion")->isVisible());
  EXPECT_TRUE(Find<QLabel>(*form, "RzLabelUpdate")->isHidden());
  EXPECT_TRUE(Find<QAbstractButton>(*form, "ImageUpdate")->isHidden());
}

// Runs the whole download for each pair of package and signature answers. Either the target is
// handed to the desktop with exactly the signed bytes, or the one failure dialog appears and no
// file is left in the data folder.
TEST_F(UpdateWindow, OnlyAVerifiedPackageReachesTheDataFolderAndTheDesktop) {
  const QByteArray package(100'000, 'p');
  const QByteArray signature = Signer.Sign(package);
  // A proper signature of the same package, but from a key that the settings do not name.
  const vandrel::apptest::SigningKey stranger;
  using R = LocalHttpsServer::Response;
  const R html = LocalHttpsServer::Ok("<html><body>Please log in</body></html>", "text/html");
  struct Case {
    const char* Name;
    R Package;
    R Signature;
    // A file from an earlier download lies at the target.
    bool Leftover = false;
    bool Installed = false;
  };
  // Cases that leave out the last values have no leftover and expect a refusal. The answers fail
  // at different points: in the transfer, as with a short body or a missing length, at the size
  // limit, or at the signature, where one changed byte at 5000 or one extra byte in the signature
  // is enough.
  const Case cases[] = {
      {"signed package", LocalHttpsServer::Ok(package), LocalHttpsServer::Ok(signature), false,
       true},
      {"signed package over a leftover", LocalHttpsServer::Ok(package),
       LocalHttpsServer::Ok(signature), true, true},
      {"404 page", LocalHttpsServer::Status(404, "<html>Not Found</html>"),
       LocalHttpsServer::Ok(signature), true},
      {"captive portal", html, html},
      {"truncated",
       {"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n", package, 60'000},
       LocalHttpsServer::Ok(signature)},
      {"no length", {"HTTP/1.1 200 OK\r\n", package}, LocalHttpsServer::Ok(signature)},
      {"oversize", LocalHttpsServer::Ok(QByteArray(300'000, 'p')), LocalHttpsServer::Ok(signature)},
      {"signed by another key", LocalHttpsServer::Ok(package),
       LocalHttpsServer::Ok(stranger.Sign(package))},
      {"altered package", LocalHttpsServer::Ok(QByteArray(package).replace(5000, 1, "q")),
       LocalHttpsServer::Ok(signature)},
      {"signature missing", LocalHttpsServer::Ok(package),
       LocalHttpsServer::Status(404, "<html>Not Found</html>"), true},
      {"signature too long", LocalHttpsServer::Ok(package), LocalHttpsServer::Ok(signature + "x")},
      {"silent host", {{}, {}, -1, true}, LocalHttpsServer::Ok(signature)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Gives the case empty data and config folders of its own. MakeForm still takes the program
    // folder and its language files from the fixture's Xdg.
    vandrel::apptest::PrivateXdgFolders xdg;
    Server.Serve("/update.ini", LocalHttpsServer::Ok(Offer));
    Server.Serve("/download/vandrelVV.deb", c.Package);
    Server.Serve("/download/vandrelVV.deb.sig", c.Signature);
    // The sink lives as long as the fixture, and an old dialog would end the wait below at once.
    Sink.TaskDialogs.clear();
    vandrel::apptest::UrlRecorder recorder;
    auto form = MakeForm();
    const QString target = form->AppDataDir + QStringLiteral("vandrelVV.deb");
    // The leftover is written after MakeForm because the target path comes from the form. Its 5000
    // other bytes would show in the final comparison if the new package were appended to it.
    if (c.Leftover) {
      QFile leftover(target);
      ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
      leftover.write(QByteArray(5000, 'o'));
    }
    form->ShowUpdateOffer();
    Find<QAbstractButton>(*form, "RzBmpButtonUpdateDownload")->click();
    // The form is not shown by this test, so isVisibleTo asks whether the progress would be
    // visible if it were. The check follows the click directly, so the progress has to start
    // before control returns to the event loop.
    EXPECT_TRUE(Find<QWidget>(*form, "ProgressUpdateBusy")->isVisibleTo(form.get()));
    // Either outcome ends the wait: an opened address for success, a dialog for failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.Urls.empty() || !Sink.TaskDialogs.empty(); },
                                10'000));
    // Lets pending events run, so that a second, contradicting outcome would be recorded before
    // the checks.
    QTest::qWait(50);

    EXPECT_FALSE(Find<QWidget>(*form, "AdvPopupUpdate")->isVisible());
    const QString data = xdg.Path() + QStringLiteral("/data");
    if (c.Installed) {
      EXPECT_EQ(recorder.Urls, std::vector<QUrl>{QUrl::fromLocalFile(target)});
      EXPECT_TRUE(Sink.TaskDialogs.empty());
      // Exactly one file may remain, so the signature and any partial download have to be gone.
      EXPECT_EQ(filesBelow(data),
                QStringList{QStringLiteral("Mirekon Software/Vandrel/vandrelVV.deb")});
      QFile installed(target);
      ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
      EXPECT_EQ(installed.readAll(), package);
    } else {
      EXPECT_TRUE(recorder.Urls.empty());
      // Every refusal shows the same three texts, whatever its cause. The folder has to be empty
      // even where a leftover lay there, so an old package goes away although the new one failed.
      EXPECT_EQ(Sink.TaskDialogs,
                (std::vector<CapturingSink::TaskDialog>{
                    {form->LangStrings[11], form->LangStrings[12], form->LangStrings[13]}}));
      EXPECT_EQ(filesBelow(data), QStringList());
    }
    EXPECT_EQ(filesBelow(xdg.Path() + QStringLiteral("/config")),
              QStringList{QStringLiteral("Mirekon/Vandrel.ini")});
    EXPECT_EQ(filesBelow(form->TempFolder()), QStringList());
  }
}

// The old package has to go before anything is fetched. The dialog is expected directly after the
// click, and the single request is the one for update.ini, so the download has not begun.
TEST_F(UpdateWindow, APreviousPackageThatCannotBeDeletedIsReported) {
  Server.Serve("/update.ini", LocalHttpsServer::Ok(Offer));
  auto form = MakeForm();
  const QString target = form->AppDataDir + QStringLiteral("vandrelVV.deb");
  // Puts a folder with a subfolder where the package file belongs; it cannot be removed like a
  // file.
  ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/in use")));
  form->ShowUpdateOffer();
  Find<QAbstractButton>(*form, "RzBmpButtonUpdateDownload")->click();
  EXPECT_EQ(Sink.TaskDialogs,
            (std::vector<CapturingSink::TaskDialog>{
                {form->LangStrings[7], form->LangStrings[8] + QStringLiteral("\n\n") + target,
                 form->LangStrings[9]}}));
  EXPECT_EQ(Server.Requests.size(), 1u);
}

TEST_F(UpdateWindow, WithADocumentInWorkInstallingAsksFirst) {
  Server.Serve("/update.ini", LocalHttpsServer::Ok(Offer));
  Server.Serve("/download/vandrelVV.deb", LocalHttpsServer::Ok("package"));
  // The signature covers exactly the bytes served as the package, so a refusal can come only from
  // the answer to the question.
  Server.Serve("/download/vandrelVV.deb.sig", LocalHttpsServer::Ok(Signer.Sign("package")));
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    auto form = MakeForm();
    form->show();
    Find<QAbstractButton>(*form, "AdvMetroTileImage")->click();
    const QString picture = Xdg.Path() + QStringLiteral("/scan.png");
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(picture));
    ASSERT_TRUE(form->OpenImage(picture));
    Find<QAbstractButton>(*form, "AdvMetroTileImageNext")->click();
    const int progress[] = {10, 20, 30, 40, 50, 60, 70, 80};
    // Has to follow MakeForm, whose own reset removes the progress steps. The 8 is the number of
    // entries in the array.
    FakeZidir_Reset(1, progress, 8, ZIDIR_OK);
    Sink.Questions.clear();
    Sink.Answer = answer;
    vandrel::apptest::UrlRecorder recorder;
    // Has to be set up before StartRecognition, which returns only when the run is over. The timer
    // then fires in the middle of the run, and the form as its context cancels the call if the
    // form is gone.
    QTimer::singleShot(150, form.get(), [&] { form->StartUpdateDownload(); });
    form->StartRecognition();
    // The timer's call has to have asked exactly once by the time the run returns.
    EXPECT_EQ(Sink.Questions, std::vector<QString>{form->LangStrings[62]});
    if (answer) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.Urls.empty(); }, 10'000));
    } else {
      // Gives an unwanted download time to show itself before the recorder is checked.
      QTest::qWait(200);
      EXPECT_TRUE(recorder.Urls.empty());
    }
  }
}

}  // namespace
