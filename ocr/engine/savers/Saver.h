// A document saver (SvrObj): the settings of its format, taken from the
// configuration when it is created, and the pages added so far. A background
// Ocr_ProcessPages run delivers its pages through the saver's page sink, which
// the run holds on to, so destroying the saver meanwhile is safe.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "SavedPage.h"
#include "Status.h"

namespace zidir {

class OptionStore;

// Pages handed over by a recognition run, and whether one is still filling it.
struct PageSink {
  std::mutex mutex;
  std::vector<SavedPage> pages;
  std::atomic<bool> busy{false};
};

class Saver {
 public:
  static constexpr int kPdf = 1;
  static constexpr int kRtf = 2;
  static constexpr int kAnsiText = 3;
  static constexpr int kUnicodeText = 4;
  static constexpr int kAlto = 5;
  static constexpr int kPdfA = 6;

  Saver(int format, const OptionStore& options);

  const SaverSettings& settings() const { return settings_; }
  bool needsPictures() const { return settings_.format == kPdf || settings_.format == kPdfA; }
  std::shared_ptr<PageSink> sink() const { return sink_; }

  Status newDocument();
  Status addPage(SavedPage page);
  // Writes the document to a temporary file in the target's folder and renames
  // it over the target, so a failure never leaves a partial file under that name.
  Status saveToFile(const std::filesystem::path& path);

  // The mean confidence of every word of the document's pages, rounded to 0 .. 100;
  // 0 when the document holds no word.
  int meanConfidence() const;

  // The bytes of the document in the saver's format.
  std::string render() const;

 private:
  SaverSettings settings_;
  std::shared_ptr<PageSink> sink_ = std::make_shared<PageSink>();
};

}  // namespace zidir
