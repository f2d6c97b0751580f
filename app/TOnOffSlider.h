// An on/off switch drawn as a sliding knob in a rounded track, with its caption at the
// left and the state caption ("on" or "off" text of the interface language) beside the
// track. Checked means on. Click, Space and the arrow keys switch it.
#pragma once

#include <QAbstractButton>

namespace vandrel::app {

class TOnOffSlider : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TOnOffSlider(const QString& caption, QWidget* parent = nullptr);

  void SetStateCaptions(const QString& on, const QString& off);
  QString StateCaption() const { return isChecked() ? FOn : FOff; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  QString FOn;
  QString FOff;
};

}  // namespace vandrel::app
