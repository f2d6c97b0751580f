// Where the wizard's plain message boxes go. The window shows them; tests capture them.
#pragma once

#include <QString>

namespace vandrel::app {

class TMessageSink {
 public:
  virtual ~TMessageSink() = default;
  // Shows a plain message and returns when the user has read it.
  virtual void ShowMessage(const QString& text) = 0;
  // Shows the error task dialog (instruction, content, footer, one OK button) and
  // returns when it is closed. Without a dialog of its own a sink shows the three
  // texts as one plain message.
  virtual void ShowTaskDialog(const QString& instruction,
                              const QString& content,
                              const QString& footer) {
    ShowMessage(instruction + QStringLiteral("\n\n") + content + QStringLiteral("\n\n") + footer);
  }
  // A warning that keeps every window of the program waiting until it is read.
  virtual void ShowWarning(const QString& text) { ShowMessage(text); }
  // Asks a question with the answers Yes and No and returns whether the answer is
  // Yes. Without a question box of its own a sink shows the text and answers No.
  virtual bool AskYesNo(const QString& text) {
    ShowMessage(text);
    return false;
  }
};

// An engine error as the wizard reports it: the message text, a blank, the failing
// operation, " (", the code in decimal and ")".
inline QString EngineErrorText(const QString& message, const QString& operation, int code) {
  return message + QLatin1Char(' ') + operation + QStringLiteral(" (") + QString::number(code) +
         QLatin1Char(')');
}

}  // namespace vandrel::app
