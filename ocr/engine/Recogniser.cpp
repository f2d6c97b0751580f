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

// Tesseract reports nothing while it finds the page's layout, which takes a fifth
// to two thirds of its time on a page. The layout is therefore found on its own
// first and reported as the first LayoutShare per cent of the caller's monitor;
// Tesseract's own progress through the words is mapped onto the rest.
class LayoutFirstMonitor {
 public:
  static constexpr int LayoutShare = 25;

  explicit LayoutFirstMonitor(tesseract::ETEXT_DESC* outer) : outer_(outer) {
    inner_.cancel = &LayoutFirstMonitor::onWords;
    inner_.cancel_this = this;
  }
  tesseract::ETEXT_DESC* forTesseract() { return outer_ != nullptr ? &inner_ : nullptr; }

  // Reports the layout found; true when the caller asks to stop.
  bool layoutFound() { return report(LayoutShare, 0); }
  bool cancelled() { return report(outer_ != nullptr ? outer_->progress : 0, 0); }

 private:
  static bool onWords(void* self, int words) {
    auto* monitor = static_cast<LayoutFirstMonitor*>(self);
    const int done = std::clamp<int>(monitor->inner_.progress, 0, 100);
    return monitor->report(LayoutShare + done * (100 - LayoutShare) / 100, words);
  }
  bool report(int percent, int words) {
    if (outer_ == nullptr) {
      return false;
    }
    outer_->progress = static_cast<int16_t>(percent);
    return outer_->cancel != nullptr && outer_->cancel(outer_->cancel_this, words);
  }

  tesseract::ETEXT_DESC* outer_;
  tesseract::ETEXT_DESC inner_;
};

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
  LayoutFirstMonitor progress(monitor);
  // Recognize reads the page in the layout found here instead of finding it again.
  delete api_->AnalyseLayout();
  if (progress.layoutFound()) {
    api_->Clear();
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  const int recognised = api_->Recognize(progress.forTesseract());
  if (progress.cancelled()) {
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
