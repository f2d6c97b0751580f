#include "Recogniser.h"

#include <allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <mutex>

#include "LanguageTable.h"
#include "OptionStore.h"

namespace zidir {
namespace {

std::string languageName(const std::string& code) {
  const int index = findLanguageByCode(code);
  return index < 0 ? code : std::string(languageTable()[static_cast<size_t>(index)].name);
}

TextBox boxAt(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level) {
  TextBox box;
  it.BoundingBox(level, &box.left, &box.top, &box.right, &box.bottom);
  return box;
}

void collectWords(tesseract::ResultIterator& it, PageResult& result) {
  using tesseract::RIL_BLOCK;
  using tesseract::RIL_PARA;
  using tesseract::RIL_TEXTLINE;
  using tesseract::RIL_WORD;
  do {
    if (it.Empty(RIL_WORD)) {
      continue;
    }
    if (result.blocks.empty() || it.IsAtBeginningOf(RIL_BLOCK)) {
      result.blocks.push_back({boxAt(it, RIL_BLOCK), {}});
    }
    auto& paragraphs = result.blocks.back().paragraphs;
    if (paragraphs.empty() || it.IsAtBeginningOf(RIL_PARA)) {
      paragraphs.push_back({boxAt(it, RIL_PARA), {}});
    }
    auto& lines = paragraphs.back().lines;
    if (lines.empty() || it.IsAtBeginningOf(RIL_TEXTLINE)) {
      lines.push_back({boxAt(it, RIL_TEXTLINE), {}});
    }
    std::unique_ptr<char[]> text(it.GetUTF8Text(RIL_WORD));
    lines.back().words.push_back(
        {text ? std::string(text.get()) : std::string(), boxAt(it, RIL_WORD), it.Confidence(RIL_WORD)});
  } while (it.Next(RIL_WORD));
}

}  // namespace

Recogniser::Recogniser() = default;
Recogniser::~Recogniser() = default;

void Recogniser::configureOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    setMsgSeverity(L_SEVERITY_NONE);
    // Tesseract's diagnostics ("Estimating resolution", data files it cannot open)
    // go to a global debug file; the engine reports failures through its own codes.
    tesseract::TessBaseAPI quiet;
    quiet.SetVariable("debug_file", "/dev/null");
  });
}

void Recogniser::limitToCallingThread() {
  // Tesseract asks for explicit team sizes (num_threads clauses), which override
  // omp_set_num_threads; an inactive nesting level forces every region to run on
  // the encountering thread alone. Both settings belong to the calling thread.
  omp_set_num_threads(1);
  omp_set_max_active_levels(0);
}

Status Recogniser::configure(const RecogniserConfig& config) {
  if (api_ && config == config_) {
    return Status::ok();
  }
  const std::vector<std::string>& codes = config.languages;
  api_ = std::make_unique<tesseract::TessBaseAPI>();
  const std::string joined = joinLanguageCodes(codes);
  // The word lists are read only when the recogniser is made, so switching them
  // needs a new one; the frequent-word and main lists are the dictionary.
  std::vector<std::string> names;
  std::vector<std::string> values;
  if (!config.useDictionary) {
    names = {"load_system_dawg", "load_freq_dawg"};
    values = {"0", "0"};
  }
  const int initResult = api_->Init(nullptr, joined.c_str(), tesseract::OEM_DEFAULT, nullptr, 0,
                                    &names, &values, false);
  std::vector<std::string> loaded;
  if (initResult == 0) {
    api_->GetLoadedLanguagesAsVector(&loaded);
  }
  std::string missing;
  for (const auto& code : codes) {
    if (std::find(loaded.begin(), loaded.end(), code) == loaded.end()) {
      missing += (missing.empty() ? "" : ", ") + languageName(code) + " (" + code + ")";
    }
  }
  if (!missing.empty()) {
    api_.reset();
    return Status::error(ZIDIR_ERR_LANGUAGE_DATA,
                         "The language data of " + missing + " is missing or cannot be read.");
  }
  api_->SetPageSegMode(tesseract::PSM_AUTO);
  api_->SetVariable("tessedit_do_invert", config.detectInversion ? "1" : "0");
  config_ = config;
  return Status::ok();
}

Status Recogniser::recognise(const Pix* constPage, tesseract::ETEXT_DESC* monitor,
                             PageResult& result) {
  // Tesseract's SetImage takes a mutable pointer but makes its own copy of the
  // pixels (ImageThresholder::SetImage), so the page is only read.
  Pix* page = const_cast<Pix*>(constPage);
  if (!api_) {
    return Status::error(ZIDIR_ERR_RECOGNITION, "No language data is loaded.");
  }
  result = {};
  result.width = pixGetWidth(page);
  result.height = pixGetHeight(page);
  api_->SetImage(page);
  const int recognised = api_->Recognize(monitor);
  const bool cancelled =
      monitor != nullptr && monitor->cancel != nullptr && monitor->cancel(monitor->cancel_this, 0);
  if (cancelled) {
    api_->Clear();
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  if (recognised != 0) {
    api_->Clear();
    return Status::error(ZIDIR_ERR_RECOGNITION, "The recogniser could not read the page.");
  }
  std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
  if (it) {
    collectWords(*it, result);
  }
  api_->Clear();
  return Status::ok();
}

}  // namespace zidir
