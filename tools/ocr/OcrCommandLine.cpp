#include "OcrCommandLine.h"

#include <charconv>
#include <string_view>

#include "TRecognitionOptions.h"
#include "TTextLanguages.h"
#include "zidir.h"

namespace vandrel::tools {

namespace {

using app::TSwitch;

struct TFormatName {
  std::string_view Name;
  int Format;
  std::string_view Extension;
};

constexpr std::array<TFormatName, 6> Formats{{
    {"pdf", ZIDIR_FORMAT_PDF, ".pdf"},
    {"pdfa", ZIDIR_FORMAT_PDFA, ".pdf"},
    {"rtf", ZIDIR_FORMAT_RTF, ".rtf"},
    {"txt", ZIDIR_FORMAT_ANSI_TEXT, ".txt"},
    {"utf8", ZIDIR_FORMAT_UTF8_TEXT, ".txt"},
    {"xml", ZIDIR_FORMAT_ALTO, ".xml"},
}};

// "--NAME" turns a switch on, "--no-NAME" off.
struct TSwitchFlag {
  std::string_view Name;
  TSwitch Switch;
};

constexpr std::array<TSwitchFlag, app::SwitchCount> SwitchFlags{{
    {"rotate", TSwitch::Rotation},
    {"deskew", TSwitch::Skew},
    {"denoise", TSwitch::Noise},
    {"remove-lines", TSwitch::Lines},
    {"barcodes", TSwitch::Barcodes},
    {"dictionary", TSwitch::Dict},
    {"fix-mixed", TSwitch::Mixed},
}};

std::optional<int> positiveNumber(std::string_view text, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > max) {
    return std::nullopt;
  }
  return value;
}

bool parseLanguages(std::string_view list, std::vector<int>& languages, std::string& error) {
  languages.clear();
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find('+', start);
    end = end == std::string_view::npos ? list.size() : end;
    const std::string_view code = list.substr(start, end - start);
    const int index = app::TextLanguageByCode(code);
    if (index < 0) {
      error = "unknown language '" + std::string(code) + "'";
      return false;
    }
    languages.push_back(index);
    start = end + 1;
  }
  return true;
}

bool parseSwitch(std::string_view arg, TOcrCommand& command) {
  if (!arg.starts_with("--")) {
    return false;
  }
  arg.remove_prefix(2);
  const bool on = !arg.starts_with("no-");
  if (!on) {
    arg.remove_prefix(3);
  }
  for (const TSwitchFlag& flag : SwitchFlags) {
    if (flag.Name == arg) {
      command.Switches.push_back({static_cast<int>(flag.Switch), on});
      return true;
    }
  }
  return false;
}

}  // namespace

std::string FormatExtension(int format) {
  for (const TFormatName& entry : Formats) {
    if (entry.Format == format) {
      return std::string(entry.Extension);
    }
  }
  return ".out";
}

TParsedCommand ParseOcrCommand(const std::vector<std::string>& args) {
  TParsedCommand parsed;
  TOcrCommand& command = parsed.Command;
  const auto usage = [&parsed](std::string error) {
    parsed.Action = TParsedCommand::TAction::UsageError;
    parsed.Error = std::move(error);
    return parsed;
  };
  bool outputSeen = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      command.Inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      parsed.Action = TParsedCommand::TAction::Help;
      return parsed;
    }
    if (arg == "--version") {
      parsed.Action = TParsedCommand::TAction::Version;
      return parsed;
    }
    if (arg == "--json") {
      command.Json = true;
      continue;
    }
    if (parseSwitch(arg, command)) {
      continue;
    }
    const bool takesValue = arg == "-l" || arg == "--language" || arg == "-o" ||
                            arg == "--output" || arg == "--format" || arg == "--dpi" ||
                            arg == "-j" || arg == "--jobs";
    if (!takesValue) {
      return usage("unknown option '" + arg + "'");
    }
    if (i + 1 >= args.size()) {
      return usage("option '" + arg + "' needs a value");
    }
    const std::string& value = args[++i];
    if (arg == "-l" || arg == "--language") {
      std::string error;
      if (!parseLanguages(value, command.Languages, error)) {
        return usage(error);
      }
    } else if (arg == "-o" || arg == "--output") {
      if (outputSeen) {
        return usage("only one output may be given");
      }
      command.Output = value;
      outputSeen = true;
    } else if (arg == "--format") {
      const TFormatName* found = nullptr;
      for (const TFormatName& entry : Formats) {
        if (entry.Name == value) {
          found = &entry;
        }
      }
      if (found == nullptr) {
        return usage("unknown format '" + value + "'");
      }
      command.Format = found->Format;
    } else if (arg == "--dpi") {
      const std::optional<int> dpi = positiveNumber(value, 1200);
      if (!dpi || *dpi < 36) {
        return usage("--dpi takes a number from 36 to 1200");
      }
      command.Dpi = *dpi;
    } else {
      const std::optional<int> jobs = positiveNumber(value, 256);
      if (!jobs) {
        return usage("--jobs takes a number from 1 to 256");
      }
      command.Jobs = *jobs;
    }
  }
  if (command.Inputs.empty()) {
    return usage("no input given");
  }
  if (!outputSeen || command.Output.empty()) {
    return usage("no output given (-o FILE or -o FOLDER)");
  }
  return parsed;
}

std::string OcrHelpText() {
  std::string text =
      "Usage: vandrel-ocr [OPTIONS] INPUT... -o OUTPUT\n"
      "\n"
      "Recognises the text of images (BMP, JPEG, PNG, TIFF with any number of pages)\n"
      "and PDF files and saves each as a document. With one input OUTPUT is the file\n"
      "to write (or an existing folder); with several it is a folder, created when\n"
      "missing, that receives one document per input named after it.\n"
      "\n"
      "Options:\n"
      "  -l, --language LANGS  text languages joined by '+', by their Tesseract codes\n"
      "                        (deu+eng); default: the wizard's last choice\n"
      "  --format FORMAT       pdf (searchable PDF, default), pdfa (PDF/A-2b), rtf,\n"
      "                        txt (8-bit text), utf8 (UTF-8 text), xml (ALTO)\n"
      "  --dpi N               resolution PDF pages are drawn at for recognition\n"
      "                        (default 100, as in the wizard; scanned pages keep theirs)\n"
      "  -j, --jobs N          recognise with at most N recognisers at once\n"
      "                        (default: one per processor core)\n"
      "  --json                print one JSON line per input: pages, seconds, mean\n"
      "                        confidence, output path or the error\n"
      "  -o, --output PATH     the output file or folder\n"
      "  -h, --help            show this text and exit\n"
      "  --version             show the version and exit\n"
      "\n"
      "Recognition switches (defaults: the wizard's settings, read and never written):\n"
      "  --no-rotate           do not turn pages lying on their side or upside down\n"
      "  --no-deskew           do not straighten skewed pages\n"
      "  --no-denoise          do not filter speckle\n"
      "  --remove-lines        remove ruling lines (table borders, form fields)\n"
      "  --barcodes            read barcodes\n"
      "  --no-dictionary       read words letter by letter, without word lists\n"
      "  --fix-mixed           repair letter/digit confusions (he11o -> hello)\n"
      "  Each switch also has the opposite form (--rotate, --no-remove-lines, ...).\n"
      "\n"
      "Languages:";
  for (int i = 0; i < app::TextLanguageCount; ++i) {
    text += (i % 13 == 0 ? "\n  " : " ");
    text += app::TextLanguages[i].Code;
  }
  text +=
      "\n"
      "\n"
      "A progress bar is shown on a terminal. Outputs are written under a temporary\n"
      "name in the target folder and renamed when complete: a failed input never\n"
      "leaves a partial file nor replaces an existing one. Ctrl-C stops the run and\n"
      "removes what is unfinished.\n"
      "\n"
      "Exit status:\n"
      "  0    every input was recognised and saved\n"
      "  1    some inputs failed (each is named with its reason); the others were saved\n"
      "  2    usage error (nothing was done)\n"
      "  130  interrupted by Ctrl-C\n";
  return text;
}

}  // namespace vandrel::tools
