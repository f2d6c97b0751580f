// Shows the wizard's messages as plain modal message boxes titled "Vandrel".
#pragma once

#include "TMessageSink.h"

class QWidget;

namespace vandrel::app {

class TMessageBoxSink : public TMessageSink {
 public:
  explicit TMessageBoxSink(QWidget* parent = nullptr) : FParent(parent) {}
  void ShowMessage(const QString& text) override;
  void ShowTaskDialog(const QString& instruction,
                      const QString& content,
                      const QString& footer) override;
  void ShowWarning(const QString& text) override;
  bool AskYesNo(const QString& text) override;

 private:
  QWidget* FParent;
};

}  // namespace vandrel::app
