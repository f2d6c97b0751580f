#include "Recogniser.h"

#include <allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>

#include "LanguageTable.h"
#include "OptionStore.h"
#include "PixPtr.h"
#include "ReadingSplit.h"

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
// the reading is mapped onto the rest.
class LayoutFirstMonitor {
 public:
  static constexpr int LayoutShare = 25;

  explicit LayoutFirstMonitor(tesseract::ETEXT_DESC* outer) : outer_(outer) {
    inner_.cancel = &LayoutFirstMonitor::onWords;
    inner_.cancel_this = this;
  }
  // For Tesseract reading the whole page: its own progress is the reading's.
  tesseract::ETEXT_DESC* forTesseract() { return outer_ != nullptr ? &inner_ : nullptr; }

  // Each reports and answers true when the caller asks to stop.
  bool layoutFound() { return report(LayoutShare, 0); }
  bool reading(double doneShare) {
    const double done = std::clamp(doneShare, 0.0, 1.0);
    return report(LayoutShare + static_cast<int>(done * (100 - LayoutShare)), 0);
  }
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

// Clears the recogniser's page and results when it goes.
struct ClearAfter {
  tesseract::TessBaseAPI& api;
  ~ClearAfter() { api.Clear(); }
};

Status readWholePage(tesseract::TessBaseAPI& api,
                     Pix* page,
                     LayoutFirstMonitor& progress,
                     PageResult& result) {
  ClearAfter clear{api};
  api.SetImage(page);
  // Recognize reads the page in the layout found here instead of finding it again.
  delete api.AnalyseLayout();
  if (progress.layoutFound()) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  const int recognised = api.Recognize(progress.forTesseract());
  if (progress.cancelled()) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  if (recognised != 0) {
    return Status::error(ZIDIR_ERR_RECOGNITION, "The recogniser could not read the page.");
  }
  if (std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator()); it) {
    collectWords(*it, result);
  }
  return Status::ok();
}

}  // namespace

Recogniser::Recogniser() = default;
Recogniser::~Recogniser() {
  if (api_) {
    api_.reset();
    dropUnusedWordLists();
  }
}

void Recogniser::dropUnusedWordLists() {
  // Tesseract keeps every word list it has loaded in a process-wide cache, also
  // once no recogniser uses it; a run through many languages would hold them all.
  tesseract::TessBaseAPI::ClearPersistentCache();
}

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
  // The old recogniser goes first; the word lists its languages share with the new
  // ones stay cached until the new ones are loaded, and are reused.
  api_.reset();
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
  dropUnusedWordLists();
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
    dropUnusedWordLists();
    return Status::error(ZIDIR_ERR_LANGUAGE_DATA,
                         "The language data of " + missing + " is missing or cannot be read.");
  }
  api_->SetPageSegMode(tesseract::PSM_AUTO);
  api_->SetVariable("tessedit_do_invert", config.detectInversion ? "1" : "0");
  config_ = config;
  return Status::ok();
}

// The progress of one part of a shared page, in thousandths of the page's
// reading work, published for the other thread. A stop asked for by either part
// stops both.
class Recogniser::PartProgress {
 public:
  // report, when given, is called after every word read and answers whether the
  // caller asks to stop.
  PartProgress(double share, std::atomic<bool>& stop, std::function<bool()> report = {})
      : share_(share), stop_(stop), report_(std::move(report)) {
    inner_.cancel = &PartProgress::onWords;
    inner_.cancel_this = this;
  }

  tesseract::ETEXT_DESC* monitor() { return &inner_; }
  void finish() { done_.store(static_cast<int>(share_ * 1000), std::memory_order_relaxed); }
  int done() const { return done_.load(std::memory_order_relaxed); }
  bool stopped() const { return stop_.load(std::memory_order_relaxed); }
  // Reports to the caller, if this part does; a stop asked for stops both parts.
  void report() {
    if (report_ && report_()) {
      stop_.store(true, std::memory_order_relaxed);
    }
  }

 private:
  static bool onWords(void* self, int /*words*/) {
    auto* part = static_cast<PartProgress*>(self);
    const int percent = std::clamp<int>(part->inner_.progress, 0, 100);
    part->done_.store(static_cast<int>(part->share_ * percent * 10), std::memory_order_relaxed);
    part->report();
    return part->stopped();
  }

  double share_;
  std::atomic<int> done_{0};
  std::atomic<bool>& stop_;
  std::function<bool()> report_;
  tesseract::ETEXT_DESC inner_;
};

Status Recogniser::recognise(const Pix* constPage,
                             tesseract::ETEXT_DESC* monitor,
                             PageResult& result,
                             Recogniser* helper) {
  // Tesseract's SetImage takes a mutable pointer but makes its own copy of the
  // pixels (ImageThresholder::SetImage), so the page is only read.
  Pix* page = const_cast<Pix*>(constPage);
  if (!api_) {
    return Status::error(ZIDIR_ERR_RECOGNITION, "No language data is loaded.");
  }
  result = {};
  result.width = pixGetWidth(page);
  result.height = pixGetHeight(page);

  // The helper loads its languages (when it has none yet) while the page is looked
  // at here, then reads the part it is handed, if any. It answers whether it read
  // that part.
  struct HelperPart {
    const TextBox* part = nullptr;
    PartProgress* progress = nullptr;
  };
  // Hands the helper its part once, or nothing when it goes unsent, so that the
  // helper never waits for ever. Declared after `helped`, so that it is gone (and
  // has sent) before `helped` waits for the helper's end.
  class HandOver {
   public:
    std::future<HelperPart> receiver() { return promise_.get_future(); }
    void send(HelperPart part) {
      if (!sent_) {
        sent_ = true;
        promise_.set_value(part);
      }
    }
    ~HandOver() { send({}); }

   private:
    std::promise<HelperPart> promise_;
    bool sent_ = false;
  };
  std::future<std::optional<Status>> helped;
  HandOver handOver;
  PageResult helperResult;
  if (helper != nullptr) {
    try {
      helped = std::async(std::launch::async, [helper, page, config = config_, &helperResult,
                                               part = handOver.receiver()]() mutable {
        limitToCallingThread();
        const bool ready = helper->configure(config).isOk();
        const HelperPart work = part.get();
        if (!ready || work.part == nullptr) {
          return std::optional<Status>();
        }
        return std::optional<Status>(
            helper->readPart(page, *work.part, *work.progress, helperResult));
      });
    } catch (const std::system_error&) {
      // No thread to spare: the page is read alone.
    }
  }

  LayoutFirstMonitor progress(monitor);
  const std::optional<ReadingSplit> split =
      helped.valid() ? splitReading(inkProfile(page)) : std::nullopt;
  if (!split) {
    handOver.send({});
    return readWholePage(*api_, page, progress, result);
  }
  if (progress.layoutFound()) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }

  // The top part is read here, the bottom one by the helper.
  std::atomic<bool> stop{false};
  PartProgress helperProgress(1.0 - split->topShare, stop);
  PartProgress ownProgress(split->topShare, stop, [&] {
    return progress.reading((ownProgress.done() + helperProgress.done()) / 1000.0);
  });
  handOver.send({&split->bottom, &helperProgress});
  Status status = readPart(page, split->top, ownProgress, result);
  if (!status.isOk()) {
    stop.store(true, std::memory_order_relaxed);
  }
  // The caller's monitor is served from this thread while the helper finishes.
  while (helped.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    ownProgress.report();
  }
  const std::optional<Status> helperStatus = helped.get();
  if (!status.isOk()) {
    return status;
  }
  if (helperStatus) {
    status = *helperStatus;
  } else {
    // The helper could not load its languages: its part is read here, where the
    // caller's monitor is served.
    status = readPart(page, split->bottom, ownProgress, helperResult);
  }
  if (!status.isOk()) {
    return status;
  }
  joinParts(result, std::move(helperResult), *split);
  return Status::ok();
}

Status Recogniser::readPart(Pix* page,
                            const TextBox& part,
                            PartProgress& progress,
                            PageResult& result) {
  ClearAfter clear{*api_};
  // The part is read as a page cut out of the page. Tesseract's own rectangles of
  // a page are not used: some are read as gibberish where the same pixels cut
  // out read well.
  BOX* box = boxCreate(part.left, part.top, part.right - part.left, part.bottom - part.top);
  PixPtr cut(box != nullptr ? pixClipRectangle(page, box, nullptr) : nullptr);
  boxDestroy(&box);
  if (!cut) {
    return Status::error(ZIDIR_ERR_OUT_OF_MEMORY);
  }
  api_->SetImage(cut.get());
  cut.reset();  // the recogniser keeps its own copy
  const int recognised = api_->Recognize(progress.monitor());
  if (progress.stopped()) {
    return Status::error(ZIDIR_ERR_JOB_STOPPED);
  }
  if (recognised != 0) {
    return Status::error(ZIDIR_ERR_RECOGNITION, "The recogniser could not read the page.");
  }
  PageResult read;
  if (std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator()); it) {
    collectWords(*it, read);
  }
  movePage(read, part.left, part.top);
  std::move(read.blocks.begin(), read.blocks.end(), std::back_inserter(result.blocks));
  progress.finish();
  return Status::ok();
}

}  // namespace zidir
