// A flat, rounded action tile with a caption: the wizard's buttons.
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace vandrel::app {

class TMetroTile : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TMetroTile(const QString& caption, QWidget* parent = nullptr);

  // A large tile can show a drawn symbol above its caption.
  enum class TGlyph { None, Document, Picture };

  void SetColor(const QColor& color);
  void SetGlyph(TGlyph glyph);
  // A secondary tile is drawn outlined instead of filled.
  void SetSecondary(bool secondary);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QColor FColor;
  bool FSecondary = false;
  bool FHover = false;
  TGlyph FGlyph = TGlyph::None;
};

}  // namespace vandrel::app
