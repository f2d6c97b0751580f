// The message table: every message of the wizard is taken from it by number. Its
// texts come from the language file of the interface language.
#pragma once

#include <QString>

#include <array>

namespace vandrel::app {

inline constexpr int MessageCount = 80;

// Messages of the table that have a name of their own.
inline constexpr int StopMessage = 70;         // caption of the Stop tile
inline constexpr int SavedFileMessage = 71;    // under the success panel; %1 the saved file
inline constexpr int NoOpenerMessage = 72;     // saved, but nothing opens it; %1 the file
inline constexpr int PictureFileMessage = 73;  // under the step-1 picture; %1 name, %2 pages
// A file in step 1 that is no picture: instruction, content (followed by two line
// breaks and the file name), footer.
inline constexpr int NotAPictureMessage = 74;
// Names for screen readers: the page picture, the recognised text, a progress gauge.
inline constexpr int PagePictureName = 77;
inline constexpr int RecognisedTextName = 78;
inline constexpr int ProgressName = 79;
using TLangStrings = std::array<QString, MessageCount>;

}  // namespace vandrel::app
