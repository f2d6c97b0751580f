#include "TSaveDialogDestination.h"

#include <QFileInfo>
#include <QMessageBox>

#include "TWidgetKit.h"

namespace vandrel::app {

TSaveDialogDestination::TSaveDialogDestination(const TSaveDialogRequest& request, QWidget* parent)
    : QFileDialog(parent, request.Title, request.Folder, QtFileFilter(request.Filter)) {
  setObjectName(QStringLiteral("SaveDialogDestination"));
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setOption(QFileDialog::DontConfirmOverwrite, false);
  const QStringList filters = nameFilters();
  if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size()) {
    selectNameFilter(filters[request.FilterIndex - 1]);
  }
  selectFile(request.FileName);
}

TSaveDialogAnswer TSaveDialogDestination::Answer() const {
  const QStringList files = selectedFiles();
  // Entries may share a pattern (two text formats write *.txt), so the position of
  // the entry tells the format, not the file's extension.
  return {files.isEmpty() ? QString() : files.constFirst(),
          static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1};
}

void TSaveDialogDestination::accept() {
  const QStringList files = selectedFiles();
  if (!files.isEmpty() && !QFileInfo(files.constFirst()).isDir() &&
      !QFileInfo(QFileInfo(files.constFirst()).absolutePath()).isDir()) {
    // The engine writes next to the target first, so the folder must already exist.
    // The text is the file dialog's own, which Qt's translations know.
    QMessageBox::warning(
        this, windowTitle(),
        QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory name "
                        "was given.")
            .arg(QFileInfo(files.constFirst()).absolutePath()));
    return;
  }
  QFileDialog::accept();
}

std::optional<TSaveDialogAnswer> TSaveDialogDestination::Ask(const TSaveDialogRequest& request,
                                                             QWidget* parent) {
  TSaveDialogDestination dialog(request, parent);
  if (dialog.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  TSaveDialogAnswer answer = dialog.Answer();
  if (answer.FileName.isEmpty()) {
    return std::nullopt;
  }
  return answer;
}

}  // namespace vandrel::app
