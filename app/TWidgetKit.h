// Small factories for the recurring controls of the wizard's screens, so every
// screen gets the same look and the component names as object names.
#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace vandrel::app {

class TMetroTile;

// Step title at the top left of a screen.
QLabel* MakeTitle(QWidget* parent, const QString& name, const QString& text);
// Line of explanation under the title.
QLabel* MakeInfo(QWidget* parent, const QString& name, const QString& text);
// Tile in the bottom row: slot 0 left (cancel), 1 middle (back), 2 right (action).
TMetroTile* MakeTile(QWidget* parent, const QString& name, const QString& caption, int slot);
// A file-dialog filter as the language files write it ("Name|*.a;*.b|Other|*.c") in
// Qt's form ("Name (*.a *.b);;Other (*.c)"). A text without "|" is returned unchanged.
QString QtFileFilter(const QString& filter);
// Reset link of a step 1 ("Zurücksetzen"), above the content at the right; hidden.
QPushButton* MakeResetLink(QWidget* parent, const QString& name);
// Small square button with a symbol.
QToolButton* MakeIconButton(QWidget* parent, const QString& name, const QString& symbol);
// Gives a dialog of the wizard its frame (name, title, modality, width, margins) and
// returns its column layout, owned by the dialog.
QVBoxLayout* MakeDialogColumn(QDialog& dialog, const QString& name);

}  // namespace vandrel::app
