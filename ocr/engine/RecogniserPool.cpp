/*
 * Lends recognisers out and takes them back by moving ownership through one vector of idle ones,
 * which keep whatever languages they have loaded.
 */
#include "RecogniserPool.h"

namespace zidir {

std::unique_ptr<Recogniser> RecogniserPool::acquire(const RecogniserConfig& config) {
  for (auto it = idle_.begin(); it != idle_.end(); ++it) {
    if ((*it)->config() == config) {
      auto recogniser = std::move(*it);
      idle_.erase(it);
      return recogniser;
    }
  }
  // No exact match: the one returned last is lent with its old configuration, so the borrower must
  // call configure before reading.
  if (!idle_.empty()) {
    auto recogniser = std::move(idle_.back());
    idle_.pop_back();
    return recogniser;
  }
  return std::make_unique<Recogniser>();
}

void RecogniserPool::giveBack(std::unique_ptr<Recogniser> recogniser) {
  // Null arrives here when a job had no helper.
  if (recogniser && idle_.size() < kMaxIdle) {
    idle_.push_back(std::move(recogniser));
  }
}

PageReaders RecogniserPool::acquireReaders(const RecogniserConfig& config, bool withHelper) {
  PageReaders readers{acquire(config), nullptr};
  if (withHelper) {
    readers.helper = acquire(config);
  }
  return readers;
}

void RecogniserPool::giveBack(PageReaders readers) {
  giveBack(std::move(readers.reader));
  giveBack(std::move(readers.helper));
}

}  // namespace zidir
