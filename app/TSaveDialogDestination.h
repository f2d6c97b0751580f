// The save dialog of step 3 (SaveDialogDestination): a file dialog in save mode with
// the six output formats as its filter entries. It asks before overwriting a file
// and accepts only names in an existing folder.
#pragma once

#include <QFileDialog>
#include <optional>

#include "TDocumentSave.h"

namespace vandrel::app {

class TSaveDialogDestination : public QFileDialog {
  Q_OBJECT

 public:
  TSaveDialogDestination(const TSaveDialogRequest& request, QWidget* parent = nullptr);

  // The chosen name exactly as the dialog gives it and the 1-based filter entry.
  TSaveDialogAnswer Answer() const;

  // Shows the dialog modally; no answer when the user cancels.
  static std::optional<TSaveDialogAnswer> Ask(const TSaveDialogRequest& request, QWidget* parent);

 public slots:
  void accept() override;
};

}  // namespace vandrel::app
