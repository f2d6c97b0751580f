// The drop zone of step 1: a dashed, rounded area with an icon, the texts "Drag & Drop"
// and "or", and a button that opens the file dialog. Local files dropped onto it are
// reported in the order of the drop.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace vandrel::app {

class TDropZone : public QFrame {
  Q_OBJECT

 public:
  // prefix names the labels RzLabel<prefix>Drag and RzLabel<prefix>Or.
  TDropZone(const QString& name,
            const QString& prefix,
            const QString& buttonName,
            QWidget* parent = nullptr);

  QPushButton* Button() const { return FButton; }

 signals:
  void FilesDropped(const QStringList& files);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPushButton* FButton;
};

}  // namespace vandrel::app
