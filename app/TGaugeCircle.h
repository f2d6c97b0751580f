// A round progress gauge from 0 to 100 with a text in its middle.
#pragma once

#include <QWidget>

namespace vandrel::app {

class TGaugeCircle : public QWidget {
  Q_OBJECT

 public:
  explicit TGaugeCircle(QWidget* parent = nullptr);

  int Position() const { return FPosition; }
  const QString& Text() const { return FText; }
  // Sets the position (clamped to 0 .. 100) and the text and repaints.
  void SetProgress(int position, const QString& text);
  // A gauge that covers other controls paints a card of this colour behind itself
  // and draws its circle at the given diameter (0: as large as the widget allows).
  void SetCard(const QColor& background, int circleSide);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int FPosition = 0;
  QString FText = QStringLiteral("0%");
  QColor FBackground;
  int FCircleSide = 0;
};

}  // namespace vandrel::app
