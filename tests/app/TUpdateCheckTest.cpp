// The update check against a real HTTPS server on this machine: which answers of the
// host offer an update, and how versions compare.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <optional>

#include "LocalHttpsServer.h"
#include "TUpdateCheck.h"
#include "TestCrypto.h"

using namespace vandrel::app;
using vandrel::apptest::LocalHttpsServer;

namespace {

// Two spellings are accepted. The short one has exactly three digits after its dot, each a part of
// its own, so 2.011 becomes 2, 0, 1, 1. The dotted one needs exactly four numbers, and there a
// part may have several digits, as in 1.0.10.3.
TEST(VersionNumber, ReadsShortAndDottedFormsAndComparesNumerically) {
  struct Case {
    const char16_t* Text;
    std::optional<std::array<int, 4>> Parts;
  };
  // The refused texts sit close to the accepted ones: 65535 is the largest first part that is
  // read, two or four digits after the dot are refused, and so are three dotted parts or an empty
  // one. Text after a space is ignored, but a letter among the digits spoils the whole version.
  const Case cases[] = {
      {u"2.011", {{2, 0, 1, 1}}},
      {u"10.000", {{10, 0, 0, 0}}},
      {u"1.0.10.3", {{1, 0, 10, 3}}},
      {u"2.011 beta", {{2, 0, 1, 1}}},
      {u"65535.999", {{65535, 9, 9, 9}}},
      {u"65536.000", std::nullopt},
      {u"2.01", std::nullopt},
      {u"2.0111", std::nullopt},
      {u"2.0x1", std::nullopt},
      {u".011", std::nullopt},
      {u"2,011", std::nullopt},
      {u"1.2.3", std::nullopt},
      {u"1..2.3", std::nullopt},
      {u"-1.011", std::nullopt},
      {u"", std::nullopt},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.Text);
    const auto version = TVersionNumber::FromText(text);
    EXPECT_EQ(version.has_value(), c.Parts.has_value()) << text.toStdString();
    // EXPECT_EQ does not stop the test, so both optionals are checked again before they are
    // dereferenced.
    if (version && c.Parts) {
      EXPECT_EQ(version->Parts, *c.Parts) << text.toStdString();
    }
  }
  // Dereferences without a check, so it may be given only texts that FromText accepts.
  const auto v = [](const char16_t* text) {
    return *TVersionNumber::FromText(QString::fromUtf16(text));
  };
  // Digit positions would read 10.000 as 1000 and 9.999 as 9999.
  EXPECT_LT(v(u"9.999"), v(u"10.000"));
  // As text, "10" would sort before "9"; compared as numbers, the third part decides with 9 below
  // 10.
  EXPECT_LT(v(u"1.0.9.9"), v(u"1.0.10.0"));
  EXPECT_LT(v(u"2.011"), v(u"2.012"));
  EXPECT_EQ(v(u"2.011"), v(u"2.0.1.1"));
  // Both spellings give the same parts, so the original spelling is lost and Text() chooses the
  // short form when the parts allow it.
  EXPECT_EQ(v(u"2.0.1.1").Text(), QStringLiteral("2.011"));
}

TEST(UpdateCheck, OffersOnlyANewerVersionFromAWellFormedFile) {
  // These parts are 1.001 in the short form, which is the ThisVersion expected below.
  const TVersionNumber local{{1, 0, 0, 1}};
  const auto ini = [](const QByteArray& text) { return LocalHttpsServer::Ok(text, "text/plain"); };
  struct Case {
    const char* Name;
    LocalHttpsServer::Response Response;
    bool Offered;
    // The offered version read from the file; empty when the check reads none.
    QString NetVersion;
  };
  // Three outcomes without an offer are kept apart by NetVersion. A version that was read is
  // reported even if it is older or malformed, as with 9.0x0. A non-empty body without the
  // section, or one that ends right after the version line, reports the local 1.001. A failed
  // request, an empty body or a size line without its line feed leaves the text empty.
  const Case cases[] = {
      {"newer", ini("[general]\n[data full]\nversion=1.002\nsize=4096\n"), true,
       QStringLiteral("1.002")},
      {"newer major from 10 on", ini("[data full]\nversion=10.000\nsize=1\n"), true,
       QStringLiteral("10.000")},
      {"newer in dotted form", ini("[data full]\nversion=1.0.10.0\nsize=1\n"), true,
       QStringLiteral("1.0.10.0")},
      {"CR LF lines", ini("x\r\n[data full]\r\nversion=2.000\r\nsize=1\r\n"), true,
       QStringLiteral("2.000")},
      {"same", ini("[data full]\nversion=1.001\nsize=1\n"), false, QStringLiteral("1.001")},
      {"older", ini("[data full]\nversion=0.999\nsize=1\n"), false, QStringLiteral("0.999")},
      {"no [data full]", ini("[data]\nversion=9.000\nsize=1\n"), false, QStringLiteral("1.001")},
      {"two lines only", ini("[data full]\nversion=9.000\n"), false, QStringLiteral("1.001")},
      {"short lines", ini("[data full]\nver\ns\n"), false, QStringLiteral("")},
      {"size line without line feed", ini("x\n[data full]\nversion=9.000\nsize=1"), false, {}},
      {"not a version", ini("[data full]\nversion=9.0x0\nsize=1\n"), false,
       QStringLiteral("9.0x0")},
      {"empty", ini(""), false, {}},
      {"404 page",
       LocalHttpsServer::Status(404, "[data full]\nversion=9.000\nsize=1\n"),
       false,
       {}},
      {"captive portal login page",
       LocalHttpsServer::Ok("<html><body>\n<form>Log in</form>\n"
                            "</body></html>\n",
                            "text/html"),
       false, QStringLiteral("1.001")},
      {"redirect",
       {"HTTP/1.1 302 Found\r\nLocation: http://portal.example/\r\n"
        "Content-Length: 0\r\n",
        {}},
       false,
       {}},
      {"truncated",
       {"HTTP/1.1 200 OK\r\nContent-Length: 60\r\n", "[data full]\nversion=9.000\nsize=1\n", 10},
       false,
       {}},
      {"silent host", {{}, {}, -1, true}, false, {}},
  };
  // A check without a public key is not Enabled, so the settings carry one although no signature
  // is served here.
  const vandrel::apptest::SigningKey signer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new server for each case keeps the request count below to this case alone.
    LocalHttpsServer server;
    server.Serve("/update.ini", c.Response);
    TUpdateSettings settings;
    settings.Host = server.Host();
    settings.PublicKey = signer.PublicKey();
    settings.TrustedCertificates = server.Certificates();
    TUpdateCheck check(settings);
    // The spy has to be connected before Start, or an early CheckEnded would be missed.
    QSignalSpy ended(&check, &TUpdateCheck::CheckEnded);
    check.Start(local, std::chrono::milliseconds(1500));
    // The silent host ends through the 1500 ms limit given to Start; the longer wait leaves room
    // for that and stops the test if the signal does not come.
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(ended.at(0).at(0).toBool(), c.Offered);
    EXPECT_EQ(check.Info().NetVersion, c.NetVersion);
    if (!c.NetVersion.isEmpty()) {
      EXPECT_EQ(check.Info().ThisVersion, QStringLiteral("1.001"));
    }
    // Stops the case here when nothing arrived, since front() on an empty container is undefined.
    ASSERT_EQ(server.Requests.size(), 1u);
    const QByteArray& head = server.Requests.front();
    EXPECT_TRUE(head.startsWith("GET /update.ini HTTP/1."));
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Mirekon UpdInfo"));
    EXPECT_TRUE(head.contains("\r\nReferer: Vandrel - Update Wizard"));
  }
}

TEST(UpdateCheck, TrustsOnlyTheConfiguredCertificates) {
  LocalHttpsServer server;
  server.Serve("/update.ini", LocalHttpsServer::Ok("[data full]\nversion=9.000\nsize=1\n"));
  const vandrel::apptest::SigningKey signer;
  TUpdateSettings settings;
  settings.Host = server.Host();
  settings.PublicKey = signer.PublicKey();
  // Another self-signed certificate: the server's own is not among the trusted.
  LocalHttpsServer other;
  settings.TrustedCertificates = other.Certificates();
  TUpdateCheck check(settings);
  QSignalSpy ended(&check, &TUpdateCheck::CheckEnded);
  check.Start(TVersionNumber{{1, 0, 0, 1}}, std::chrono::milliseconds(3000));
  ASSERT_TRUE(ended.wait(5000));
  EXPECT_FALSE(ended.at(0).at(0).toBool());
  EXPECT_TRUE(check.Info().NetVersion.isEmpty());
}

// The host accepts the request but does not answer, so the time until CheckEnded shows which of
// the two limits was in force.
TEST(UpdateCheck, AsksOnlineAndWithAShortLimitWhenTheSystemCannotTell) {
  using Reachability = QNetworkInformation::Reachability;
  struct Case {
    Reachability State;
    bool Asks;
  };
  const Case cases[] = {{Reachability::Online, true},
                        {Reachability::Unknown, true},
                        {Reachability::Disconnected, false},
                        {Reachability::Local, false}};
  const vandrel::apptest::SigningKey signer;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.State));
    LocalHttpsServer server;
    server.Serve("/update.ini", {{}, {}, -1, true});
    TUpdateSettings settings;
    settings.Host = server.Host();
    settings.PublicKey = signer.PublicKey();
    settings.TrustedCertificates = server.Certificates();
    settings.CheckTimeout = std::chrono::milliseconds(1500);
    settings.ShortCheckTimeout = std::chrono::milliseconds(300);
    // The lambda holds a reference to c, which is an element of cases and outlives the check built
    // in this round.
    settings.Reachability = [&c] { return c.State; };
    TUpdateCheck check(settings);
    QSignalSpy ended(&check, &TUpdateCheck::CheckEnded);
    QElapsedTimer clock;
    // Started before the check, so the measured time covers the whole limit.
    clock.start();
    check.StartWhenOnline(TVersionNumber{{1, 0, 0, 1}});
    if (c.Asks) {
      ASSERT_TRUE(ended.wait(5000));
      EXPECT_EQ(server.Requests.size(), 1u);
      // The limits are 1.5 s and 0.3 s; timers may fire a little early.
      if (c.State == Reachability::Online) {
        // One second lies between the limits of 1500 ms and 300 ms, which leaves room on both
        // sides for early timers and a slow machine.
        EXPECT_GE(clock.elapsed(), 1000);
      } else {
        EXPECT_LT(clock.elapsed(), 1000);
      }
    } else {
      // Without a connection the check must stay quiet: wait() returns false when no signal comes
      // in time, and no request may have reached the server.
      EXPECT_FALSE(ended.wait(300));
      EXPECT_TRUE(server.Requests.empty());
    }
  }
}

TEST(UpdateCheck, StaysOffWithoutHostOrKey) {
  TUpdateSettings settings;
  EXPECT_FALSE(TUpdateCheck(settings).Enabled());
  settings.Host = QStringLiteral("www.example.org");
  EXPECT_FALSE(TUpdateCheck(settings).Enabled());
  settings.PublicKey = QByteArray(32, 'k');
  EXPECT_TRUE(TUpdateCheck(settings).Enabled());
  // The host has to be a bare name. The key stays set through the loop, so user info, a path or a
  // space is what turns the check off.
  for (const char16_t* host : {u"user@www.example.org", u"www.example.org/path", u"a b"}) {
    settings.Host = QString::fromUtf16(host);
    EXPECT_FALSE(TUpdateCheck(settings).Enabled()) << settings.Host.toStdString();
  }
}

}  // namespace
