// The wizard's tests need an application object for widgets, timers and events.
#include "TVandrelApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // CTest sets the headless platform on the tests, but not when it lists them.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  vandrel::app::TVandrelApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
