// vandrel-ocr: the wizard's recognition and saving without the window, for scripts
// and for many files. See OcrHelpText for the command line.
#include <signal.h>
#include <unistd.h>

#include <QLocale>
#include <QString>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "OcrBatch.h"
#include "OcrCommandLine.h"
#include "OcrProgress.h"
#include "TInstallLayout.h"
#include "TRecognitionOptions.h"
#include "TSettingsStore.h"
#include "TZidirOCR.h"

namespace {

using namespace vandrel;
using namespace vandrel::tools;
namespace fs = std::filesystem;

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;

std::atomic<bool> Interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The first Ctrl-C asks the workers to stop and clean up; a second one ends the
// process at once.
extern "C" void onInterrupt(int) {
  Interrupted.store(true);
  signal(SIGINT, SIG_DFL);
}

// The engine library: beside the executable in a build, in the private library folder
// of an installation.
std::string engineFile() {
  std::error_code error;
  const fs::path programDir = fs::read_symlink("/proc/self/exe", error).parent_path();
  return app::TInstallLayout::Find(QString::fromStdString(programDir.string()))
      .EngineFile.toStdString();
}

// The wizard's choices: text languages following the interface language, then what
// the last run stored. The store is only read.
app::TRecognitionOptions wizardOptions(const TOcrCommand& command) {
  const app::TSettingsStore store;
  app::TRecognitionOptions options;
  QString language = store.ReadText(QStringLiteral("Language"))
                         .value_or(QLocale::system().name().left(2))
                         .toLower();
  options.ResetLanguageChecks(language);
  options.Restore(store);
  if (!command.Languages.empty()) {
    options.LanguageChecked.fill(false);
    for (const int index : command.Languages) {
      options.LanguageChecked[index] = true;
    }
  }
  for (const TSwitchOverride& flag : command.Switches) {
    options.SwitchOn[flag.Switch] = flag.On;
  }
  return options;
}

// Where each input's document goes; the reason when the outputs cannot be laid out.
std::string planOutputs(const TOcrCommand& command, std::vector<TOcrFile>& files) {
  std::error_code error;
  const fs::path output(command.Output);
  const bool intoFolder = command.Inputs.size() > 1 || fs::is_directory(output, error);
  if (intoFolder && fs::exists(output, error) && !fs::is_directory(output, error)) {
    return "output " + command.Output + " is not a folder";
  }
  std::map<std::string, std::string> taken;
  for (const std::string& input : command.Inputs) {
    std::string target = command.Output;
    if (intoFolder) {
      target = (output / fs::path(input).stem()).string() + FormatExtension(command.Format);
    }
    const auto [at, fresh] = taken.emplace(target, input);
    if (!fresh) {
      return "inputs " + at->second + " and " + input + " would both be saved as " + target;
    }
    files.push_back({input, target});
  }
  if (intoFolder) {
    fs::create_directories(output, error);
    if (error) {
      return "cannot create the folder " + command.Output + ": " + error.message();
    }
  }
  return {};
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string jsonLine(const TOcrFile& file, const TOcrFileResult& result) {
  char numbers[160];
  std::snprintf(numbers, sizeof numbers,
                "\"pages\":%d,\"seconds\":%.3f,\"confidence\":%d,\"recognisers\":%d", result.Pages,
                result.Seconds, result.Confidence, result.Recognisers);
  std::string line = "{\"input\":" + jsonString(file.Input) +
                     ",\"status\":" + (result.Ok ? "\"ok\"" : "\"failed\"") + "," + numbers;
  line += result.Ok ? ",\"output\":" + jsonString(file.Output)
                    : ",\"error\":" + jsonString(result.Error);
  return line + "}\n";
}

}  // namespace

int main(int argc, char** argv) {
  const TParsedCommand parsed = ParseOcrCommand(std::vector<std::string>(argv + 1, argv + argc));
  switch (parsed.Action) {
    case TParsedCommand::TAction::Help:
      std::fputs(OcrHelpText().c_str(), stdout);
      return ExitDone;
    case TParsedCommand::TAction::Version:
      std::printf("vandrel-ocr %s\n", VANDREL_VERSION);
      return ExitDone;
    case TParsedCommand::TAction::UsageError:
      std::fprintf(stderr, "vandrel-ocr: %s\nTry 'vandrel-ocr --help'.\n", parsed.Error.c_str());
      return ExitUsage;
    case TParsedCommand::TAction::Run:
      break;
  }
  const TOcrCommand& command = parsed.Command;
  std::vector<TOcrFile> files;
  if (const std::string error = planOutputs(command, files); !error.empty()) {
    std::fprintf(stderr, "vandrel-ocr: %s\n", error.c_str());
    return ExitUsage;
  }
  const app::TRecognitionOptions options = wizardOptions(command);

  ocr::TZidirOCR engine(engineFile());
  if (!engine.IsDllLoaded()) {
    std::fprintf(stderr, "vandrel-ocr: cannot load the recognition engine %s\n",
                 engine.DllFileName().c_str());
    return ExitFailed;
  }

  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);

  TOcrProgress progress(static_cast<int>(files.size()), isatty(STDERR_FILENO) != 0);
  TOcrBatch batch(engine, options, command, progress, Interrupted);
  const std::vector<TOcrFileResult> results =
      batch.Run(files, [&](const TOcrFile& file, const TOcrFileResult& result) {
        if (!result.Ok && !result.Interrupted) {
          progress.Print(stderr, "vandrel-ocr: " + file.Input + ": " + result.Error + "\n");
        }
        if (command.Json && !result.Interrupted) {
          progress.Print(stdout, jsonLine(file, result));
        }
      });
  progress.Stop();
  engine.Engine_Uninitialize();

  if (Interrupted.load()) {
    std::fputs("vandrel-ocr: interrupted\n", stderr);
    return ExitInterrupted;
  }
  for (const TOcrFileResult& result : results) {
    if (!result.Ok) {
      return ExitFailed;
    }
  }
  return ExitDone;
}
