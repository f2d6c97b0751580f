// The engine behind the C interface: every object kind in its handle registry and
// the operations on them, answering a Status. Not thread-safe by itself; the
// exported layer serialises calls. Objects are released in dependency order:
// images (and their jobs) before the options and recognisers they use.
#pragma once

#include <memory>
#include <string>

#include "HandleRegistry.h"
#include "ImageObject.h"
#include "OptionStore.h"
#include "RecogniserPool.h"
#include "Status.h"
#include "savers/Saver.h"

namespace zidir {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Status initialize(int& cfgObj, int& ocrObj, int& imgObj);
  Status createScanner(int cfgObj, int& scanObj);
  Status setOption(int cfgObj, int blockType, const std::string& path, const std::string& value);

  // The image object of a handle; ZIDIR_ERR_INVALID_HANDLE otherwise.
  Status image(int imgObj, ImageObject*& image);

  Status createSaver(int cfgObj, int format, int& svrObj);
  Status newDocument(int svrObj);
  Status addPage(int svrObj, int imgObj, int flags);
  Status saveToFile(int svrObj, const std::string& path);
  Status destroySaver(int svrObj);
  Status meanConfidence(int svrObj, int& confidence);
  Status processPages(int imgObj, int svrObj, int firstPage, int lastPage, int ocrObjCnt,
                      int flags);

 private:
  struct Scanner {};
  Status saver(int svrObj, Saver*& saver);

  HandleCounter counter_;
  HandleRegistry<OptionStore> configurations_{counter_};
  HandleRegistry<RecogniserPool> recognisers_{counter_};
  HandleRegistry<Scanner> scanners_{counter_};
  HandleRegistry<Saver> savers_{counter_};  // pages jobs hold their sinks, not savers
  HandleRegistry<ImageObject> images_{counter_};  // declared last: destroyed first
};

}  // namespace zidir
