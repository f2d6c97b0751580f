#include "Saver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstring>

#include "AltoWriter.h"
#include "OptionStore.h"
#include "PdfWriter.h"
#include "TextDocumentWriter.h"

namespace zidir {
namespace {

int integerOption(const OptionStore& options, const std::string& path, int fallback, int minimum,
                  int maximum) {
  const std::string text = options.get(path);
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < minimum ||
      value > maximum) {
    return fallback;
  }
  return value;
}

Status writeFailure(const std::filesystem::path& path, int error) {
  return Status::error(ZIDIR_ERR_FILE_WRITE,
                       "The file " + path.string() + " could not be written: " + std::strerror(error) + ".");
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Saver::Saver(int format, const OptionStore& options) {
  settings_.format = format;
  settings_.imageDpi = integerOption(options, "Saver/PDF/ImageDPI", 0, 0, 2400);
  settings_.imageQuality = integerOption(options, "Saver/PDF/ImageQual", 100, 1, 100);
  settings_.languages = options.languageCodes();
}

Status Saver::newDocument() {
  if (sink_->busy.load()) {
    return Status::error(ZIDIR_ERR_BUSY, "Pages are still being recognised into this document.");
  }
  const std::lock_guard lock(sink_->mutex);
  sink_->pages.clear();
  return Status::ok();
}

int Saver::meanConfidence() const {
  const std::lock_guard lock(sink_->mutex);
  double sum = 0.0;
  long words = 0;
  for (const SavedPage& page : sink_->pages) {
    for (const RecognisedBlock& block : page.result.blocks) {
      for (const RecognisedParagraph& paragraph : block.paragraphs) {
        for (const RecognisedLine& line : paragraph.lines) {
          for (const RecognisedWord& word : line.words) {
            sum += word.confidence;
            ++words;
          }
        }
      }
    }
  }
  return words == 0 ? 0 : static_cast<int>(std::lround(sum / static_cast<double>(words)));
}

Status Saver::addPage(SavedPage page) {
  if (sink_->busy.load()) {
    return Status::error(ZIDIR_ERR_BUSY, "Pages are still being recognised into this document.");
  }
  const std::lock_guard lock(sink_->mutex);
  sink_->pages.push_back(std::move(page));
  return Status::ok();
}

std::string Saver::render() const {
  const std::lock_guard lock(sink_->mutex);
  const auto& pages = sink_->pages;
  switch (settings_.format) {
    case kPdf:
      return PdfWriter::write(pages, false);
    case kPdfA:
      return PdfWriter::write(pages, true);
    case kRtf:
      return TextDocumentWriter::rtf(pages);
    case kAnsiText:
      return TextDocumentWriter::ansi(pages, TextDocumentWriter::codePageFor(settings_.languages));
    case kAlto:
      return AltoWriter::write(pages);
    default:
      return TextDocumentWriter::utf8(pages);
  }
}

Status Saver::saveToFile(const std::filesystem::path& path) {
  if (sink_->busy.load()) {
    return Status::error(ZIDIR_ERR_BUSY, "Pages are still being recognised into this document.");
  }
  {
    const std::lock_guard lock(sink_->mutex);
    if (sink_->pages.empty()) {
      return Status::error(ZIDIR_ERR_EMPTY_DOCUMENT);
    }
  }
  if (path.empty() || !path.has_filename()) {
    return Status::error(ZIDIR_ERR_INVALID_ARGUMENT, "The file name is empty.");
  }
  const std::string bytes = render();
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    return writeFailure(path, errno);
  }
  // mkstemp makes the file readable by its owner only; a document is readable by all.
  ::fchmod(fd, 0644);
  const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(temp.c_str());
    return writeFailure(path, written ? errno : writeError);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temp.c_str());
    return writeFailure(path, renameError);
  }
  return Status::ok();
}

}  // namespace zidir
