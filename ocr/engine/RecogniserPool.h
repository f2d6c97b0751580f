// The recognisers of one recogniser object (OcrObj). Loading language data takes
// a noticeable time, so idle recognisers are kept with their languages and lent
// to jobs again. Only the engine's calling thread uses the pool; a job owns its
// recogniser until the engine collects the job.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Recogniser.h"

namespace zidir {

class RecogniserPool {
 public:
  // An idle recogniser, preferring one loaded with exactly this configuration.
  std::unique_ptr<Recogniser> acquire(const RecogniserConfig& config);
  void giveBack(std::unique_ptr<Recogniser> recogniser);
  // A reader, and a helper when one is wanted.
  PageReaders acquireReaders(const RecogniserConfig& config, bool withHelper);
  void giveBack(PageReaders readers);

 private:
  // Idle recognisers kept; more are dropped when given back.
  static constexpr size_t kMaxIdle = 4;
  std::vector<std::unique_ptr<Recogniser>> idle_;
};

}  // namespace zidir
