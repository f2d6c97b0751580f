// Catches what nobody else caught: an exception escaping an event handler is shown
// in a report dialog (texts from the message table) instead of ending the program.
// Mail is offered only when an outgoing mail account is configured in the settings
// store; the program itself carries no account and no password.
#pragma once

#include <QString>

#include <functional>
#include <utility>

#include "TMessageTable.h"

class QWidget;

namespace vandrel::app {

class TSettingsStore;

struct TMailAccount {
  QString Server;
  QString Account;
  QString Password;
  QString Sender;

  // Reads the "CrashReport/Mail..." values; absent values stay empty.
  static TMailAccount Read(const TSettingsStore& store);
  bool IsConfigured() const { return !Server.isEmpty() && !Sender.isEmpty(); }
};

class TCrashReporter {
 public:
  static TCrashReporter& Instance();

  void SetMailAccount(TMailAccount account) { FAccount = std::move(account); }
  const TMailAccount& MailAccount() const { return FAccount; }
  // Takes the report texts (messages 47 to 56) of the current interface language.
  void SetTexts(const TLangStrings& messages) { FTexts = messages; }

  // The report as text: subject, message, the exception's own text and the version.
  QString ReportText(const QString& what) const;
  // Shows the report dialog for an exception whose text is What. Never throws.
  void Report(const QString& What);
  // Replaces the dialog, e.g. to collect reports in tests; an empty one restores it.
  void SetPresenter(std::function<void(const QString& report)> presenter) {
    FPresenter = std::move(presenter);
  }

 private:
  TCrashReporter() = default;

  TMailAccount FAccount;
  TLangStrings FTexts;
  std::function<void(const QString&)> FPresenter;
  bool FShowing = false;
};

}  // namespace vandrel::app
