/*
 * Checks that an exception thrown while Qt delivers an event reaches the crash reporter's
 * presenter as text, and that the mail account for reports is read from the settings store. The
 * reporter is a single instance shared by the whole test process, so whatever a test installs in
 * it outlives that test unless it is removed.
 */
#include "TCrashReporter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppTestSupport.h"

#include <stdexcept>
#include <vector>

#include "TSettingsStore.h"

using namespace vandrel::app;

namespace {

class ThrowingObject : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      throw std::runtime_error("disk on fire");
    }
    return QObject::event(e);
  }
};

}  // namespace

TEST(TCrashReporter, ExceptionFromAnEventHandlerBecomesAReport) {
  std::vector<QString> reports;
  TCrashReporter::Instance().SetTexts(vandrel::apptest::NumberedMessages());
  TCrashReporter::Instance().SetPresenter([&](const QString& r) { reports.push_back(r); });
  ThrowingObject target;
  QEvent event(QEvent::User);
  // sendEvent delivers synchronously, so the report has to be there as soon as it returns, without
  // running an event loop.
  EXPECT_NO_THROW(QCoreApplication::sendEvent(&target, &event));
  // The presenter holds a reference to the local vector, so it must be removed before the test
  // returns.
  TCrashReporter::Instance().SetPresenter({});

  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].contains(QStringLiteral("disk on fire")));
  EXPECT_TRUE(reports[0].startsWith(QStringLiteral("message 47")));
}

TEST(TCrashReporter, MailAccountComesOnlyFromTheSettingsStore) {
  QTemporaryDir dir;
  TSettingsStore store(dir.path() + QStringLiteral("/Vandrel.ini"));
  // Nothing has been written yet, so an empty store must count as not configured.
  EXPECT_FALSE(TMailAccount::Read(store).IsConfigured());

  store.WriteText(QStringLiteral("CrashReport/MailServer"), QStringLiteral("smtp.example.org"));
  store.WriteText(QStringLiteral("CrashReport/MailAccount"), QStringLiteral("reports"));
  store.WriteText(QStringLiteral("CrashReport/MailPassword"), QStringLiteral("s3cret"));
  store.WriteText(QStringLiteral("CrashReport/MailSender"), QStringLiteral("reports@example.org"));
  const TMailAccount account = TMailAccount::Read(store);
  EXPECT_TRUE(account.IsConfigured());
  EXPECT_EQ(account.Server, QStringLiteral("smtp.example.org"));
  EXPECT_EQ(account.Password, QStringLiteral("s3cret"));
  EXPECT_EQ(account.Sender, QStringLiteral("reports@example.org"));
}
