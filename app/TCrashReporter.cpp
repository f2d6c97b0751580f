/*
 * Turns the text of an exception into a report and gives it to the presenter if one is set, else
 * to a modal dialog whose buttons mail it, save it or decide how the program goes on. One shared
 * instance holds the account, the texts and the busy flag. SetTexts has to run before the first
 * report, since captions and report text both come from that table.
 */
#include "TCrashReporter.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "TSettingsStore.h"

namespace vandrel::app {

// The name is appended to the group, so "MailServer" is looked up as "CrashReport/MailServer". An
// absent value becomes an empty string, which is what IsConfigured tests.
TMailAccount TMailAccount::Read(const TSettingsStore& store) {
  TMailAccount account;
  const auto read = [&store](const char16_t* name) {
    return store.ReadText(QStringLiteral("CrashReport/") + QString::fromUtf16(name))
        .value_or(QString());
  };
  account.Server = read(u"MailServer");
  account.Account = read(u"MailAccount");
  account.Password = read(u"MailPassword");
  account.Sender = read(u"MailSender");
  return account;
}

TCrashReporter& TCrashReporter::Instance() {
  static TCrashReporter reporter;
  return reporter;
}

// Joins paragraphs with blank lines; the last one holds program name, version and the time in UTC,
// so reports from different time zones can be compared.
QString TCrashReporter::ReportText(const QString& what) const {
  return FTexts[47] + QStringLiteral("\n\n") + FTexts[48] + QStringLiteral("\n\n") + what +
         QStringLiteral("\n\n") + QApplication::applicationName() + QLatin1Char(' ') +
         QApplication::applicationVersion() + QStringLiteral(", ") +
         QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

void TCrashReporter::Report(const QString& What) {
  // A failure inside the dialog itself must not open another one.
  if (FShowing) {
    return;
  }
  // Set before any event can run: exec() below handles events, and a handler failing meanwhile
  // would come back here.
  FShowing = true;
  const QString report = ReportText(What);
  if (FPresenter) {
    FPresenter(report);
    FShowing = false;
    return;
  }

  // Lives on the stack and owns its widgets; the button handlers can refer to it because they run
  // inside exec().
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(FTexts[47]);
  auto* layout = new QVBoxLayout(&dialog);
  auto* message = new QLabel(FTexts[48], &dialog);
  message->setWordWrap(true);
  layout->addWidget(message);
  auto* details = new QPlainTextEdit(report, &dialog);
  details->setReadOnly(true);
  details->hide();
  layout->addWidget(details);

  auto* buttons = new QDialogButtonBox(&dialog);
  if (FAccount.IsConfigured()) {
    // The mail goes out through the desktop's mail program, addressed to the account's
    // sender address; the program never sends on its own.
    QPushButton* send = buttons->addButton(FTexts[50], QDialogButtonBox::ActionRole);
    QObject::connect(send, &QPushButton::clicked, &dialog, [this, report] {
      QUrl mail(QStringLiteral("mailto:") + FAccount.Sender);
      QUrlQuery query;
      query.addQueryItem(QStringLiteral("subject"), FTexts[47]);
      query.addQueryItem(QStringLiteral("body"), report);
      mail.setQuery(query);
      QDesktopServices::openUrl(mail);
    });
  }
  // An ActionRole button does not close the dialog by itself, so after saving the user can still
  // choose how to go on.
  QPushButton* save = buttons->addButton(FTexts[51], QDialogButtonBox::ActionRole);
  QObject::connect(save, &QPushButton::clicked, &dialog, [&dialog, report] {
    const QString file = QFileDialog::getSaveFileName(&dialog, QString(),
                                                      QStringLiteral("vandrel-report.txt"));
    QFile out(file);
    if (!file.isEmpty() && out.open(QIODevice::WriteOnly | QIODevice::Text)) {
      out.write(report.toUtf8());
    }
  });
  QPushButton* show = buttons->addButton(FTexts[53], QDialogButtonBox::ActionRole);
  QObject::connect(show, &QPushButton::clicked, details, [details] { details->setVisible(true); });
  QPushButton* resume = buttons->addButton(FTexts[54], QDialogButtonBox::AcceptRole);
  QObject::connect(resume, &QPushButton::clicked, &dialog, &QDialog::accept);
  QPushButton* restart = buttons->addButton(FTexts[55], QDialogButtonBox::ActionRole);
  QObject::connect(restart, &QPushButton::clicked, &dialog, [&dialog] {
    // The detached process outlives this one; exit then ends the event loop with code 1.
    QProcess::startDetached(QApplication::applicationFilePath(), {});
    dialog.accept();
    QApplication::exit(1);
  });
  QPushButton* close = buttons->addButton(FTexts[56], QDialogButtonBox::RejectRole);
  // Rejecting alone, as Esc does, lets the program run on; the exit call is what ends it.
  QObject::connect(close, &QPushButton::clicked, &dialog, [&dialog] {
    dialog.reject();
    QApplication::exit(1);
  });
  layout->addWidget(buttons);
  dialog.exec();
  FShowing = false;
}

}  // namespace vandrel::app
