// The command line of vandrel-ocr: what to recognise, into which format and where.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vandrel::tools {

// The step-2 switches that a command-line flag turns on or off; unset ones keep the
// wizard's choice.
struct TSwitchOverride {
  int Switch;  // index into the wizard's switch table
  bool On;
};

struct TOcrCommand {
  std::vector<int> Languages;  // indexes into the text-language table; empty: the wizard's
  int Format = 1;              // the engine's saver format code
  int Dpi = 100;               // resolution of PDF pages drawn for recognition
  int Jobs = 0;                // recognisers at most; 0: one per core
  bool Json = false;
  std::vector<TSwitchOverride> Switches;
  std::vector<std::string> Inputs;
  std::string Output;
};

struct TParsedCommand {
  enum class TAction { Run, Help, Version, UsageError } Action = TAction::Run;
  TOcrCommand Command;
  std::string Error;  // for UsageError
};

TParsedCommand ParseOcrCommand(const std::vector<std::string>& args);

// The text of --help.
std::string OcrHelpText();

// The file name extension of a format code (".pdf", ".txt", ...).
std::string FormatExtension(int format);

}  // namespace vandrel::tools
