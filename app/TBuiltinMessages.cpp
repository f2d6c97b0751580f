// German texts of the message table. Numbers without a use in the wizard stay empty.
#include "TMessageTable.h"

namespace vandrel::app {

// The index is the contract: callers fetch a text by its number, so an entry may be reworded but
// not moved. Numbers skipped here, such as 2 to 5, keep what a new TLangStrings holds.
TLangStrings BuiltinGermanMessages() {
  TLangStrings m;
  m[1] = QStringLiteral("Version");
  // Caption of the save tile before a save. It must differ from message 16:
  // TDocumentSave::CreateClick compares the tile's caption with 16 to recognise a finished save,
  // so equal texts would make each click start over.
  m[6] = QStringLiteral("Dokument speichern");
  m[7] = QStringLiteral("Die vorherige Aktualisierung kann nicht gelöscht werden");
  m[8] = QStringLiteral("Bitte löschen Sie die folgende Datei von Hand und versuchen Sie es erneut:");
  m[9] = QStringLiteral("Die Datei wird möglicherweise noch von einem anderen Programm verwendet.");
  m[10] = QStringLiteral("Die Texterkennung konnte nicht gestartet werden.");
  m[11] = QStringLiteral("Die Aktualisierung konnte nicht heruntergeladen werden");
  m[12] = QStringLiteral("Beim Herunterladen der neuen Version ist ein Fehler aufgetreten.");
  m[13] = QStringLiteral("Bitte prüfen Sie Ihre Internetverbindung und versuchen Sie es später erneut.");
  m[16] = QStringLiteral("Fertig – neues Dokument");
  // Reported when creating the saver, adding a page or starting the page job fails; 18 is for a
  // job that ended with ZIDIR_ERR_JOB_STOPPED.
  m[17] = QStringLiteral("Das Dokument konnte nicht gespeichert werden.");
  m[18] = QStringLiteral("Die Erkennung wurde abgebrochen, bevor alle Seiten fertig waren.");
  m[19] = QStringLiteral("Das PDF-Dokument konnte nicht umgewandelt werden");
  m[20] = QStringLiteral("Beim Umwandeln dieses Dokuments ist ein Fehler aufgetreten:");
  m[21] = QStringLiteral("Bitte prüfen Sie, ob sich die Datei mit einem PDF-Betrachter öffnen lässt.");
  m[22] = QStringLiteral("Die Seitenzahl des Bildes konnte nicht ermittelt werden.");
  m[23] = QStringLiteral("Die Seite konnte nicht für die Erkennung vorbereitet werden.");
  m[24] = QStringLiteral("Das Bild enthält keine Bildpunkte und kann nicht erkannt werden.");
  m[25] = QStringLiteral("Bei der Texterkennung ist ein Fehler aufgetreten.");
  m[26] = QStringLiteral("Die Texterkennung wurde abgebrochen.");
  // 27 to 29 are instruction, content and footer of one dialog, shown when no text language is
  // checked.
  m[27] = QStringLiteral("Keine Sprache ausgewählt");
  m[28] = QStringLiteral("Bitte wählen Sie mindestens eine Sprache, in der der Text geschrieben ist.");
  m[29] = QStringLiteral("Mehrere Sprachen verlangsamen die Erkennung – wählen Sie nur die nötigen.");
  m[30] = QStringLiteral("Das Bild konnte nicht geladen werden.");
  m[31] = QStringLiteral("Neue Version verfügbar:");
  m[32] = QStringLiteral("Ihre Version:");
  // QString::arg fills %1 and leaves the last sign: 42 becomes "42%".
  m[33] = QStringLiteral("%1%");
  m[34] = QStringLiteral("%1%");
  m[35] = QStringLiteral("%1%");
  m[36] = QStringLiteral("Vergrößern");
  m[37] = QStringLiteral("Verkleinern");
  m[38] = QStringLiteral("An Fenster anpassen");
  m[39] = QStringLiteral("PDF-Dokumente (*.pdf)");
  m[40] = QStringLiteral("PDF-Dokument auswählen");
  m[41] = QStringLiteral("Unterstützte Bilddateien (*.bmp *.jpg *.jpeg *.tif *.tiff *.png)");
  m[42] = QStringLiteral("Bilddatei auswählen");
  // The position of an entry, counted from 1, is the format code given to Svr_Create:
  // "Unicode-Text" yields 4. Reordering would save in another format, and the extension cannot
  // settle it, since two entries share *.txt and two *.pdf.
  m[43] = QStringLiteral(
      "PDF-Dokument (*.pdf);;RTF-Dokument (*.rtf);;ANSI-Text (*.txt);;Unicode-Text (*.txt);;"
      "XML-Dokument (*.xml);;PDF/A-Dokument (*.pdf)");
  m[44] = QStringLiteral("Dokument speichern unter");
  m[45] = QStringLiteral("Ein");
  m[46] = QStringLiteral("Aus");
  // Serves the crash report as window title, first line of the text and mail subject.
  m[47] = QStringLiteral("Fehlerbericht von Vandrel");
  m[48] = QStringLiteral("Leider ist ein unerwarteter Fehler aufgetreten. Ihre Daten sind nicht "
                         "verloren – Sie können weiterarbeiten oder das Programm neu starten.");
  m[49] = QStringLiteral("Vandrel reagiert nicht mehr.");
  m[50] = QStringLiteral("Bericht senden");
  m[51] = QStringLiteral("Bericht speichern");
  m[52] = QStringLiteral("Bericht drucken");
  m[53] = QStringLiteral("Details anzeigen");
  m[54] = QStringLiteral("Weiterarbeiten");
  m[55] = QStringLiteral("Neu starten");
  m[56] = QStringLiteral("Schließen");
  return m;
}

}  // namespace vandrel::app
