// The sRGB profile of PDF/A output intents, read by Little CMS (through Pillow) as the
// reference: it must open as a valid RGB display profile and map colours onto the
// reference's own sRGB within a level.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "SrgbProfile.h"

namespace {

std::string output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      text.append(buffer, n);
    }
    pclose(pipe);
  }
  return text;
}

TEST(SrgbProfileTest, LittleCmsReadsItAsSrgb) {
  const auto path = std::filesystem::temp_directory_path() / "vandrel-srgb-test.icc";
  const auto profile = zidir::srgbProfile();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(profile.data()), static_cast<std::streamsize>(profile.size()));
  const std::string script =
      "from PIL import Image, ImageCms\n"
      "ours = ImageCms.getOpenProfile('" + path.string() + "')\n"
      "print(ImageCms.getProfileDescription(ours).strip(), ours.profile.xcolor_space,"
      " ours.profile.profile_id is not None)\n"
      "values = [(v, v, v) for v in range(0, 256, 15)] + [(255, 0, 0), (0, 255, 0),"
      " (0, 0, 255), (200, 120, 40), (30, 160, 220)]\n"
      "picture = Image.new('RGB', (len(values), 1))\n"
      "picture.putdata(values)\n"
      "back = ImageCms.profileToProfile(picture, ours, ImageCms.createProfile('sRGB'))\n"
      "print(max(abs(a - b) for p, q in zip(values, back.getdata()) for a, b in zip(p, q)))\n";
  const std::string result = output("/usr/bin/python3 -c \"" + script + "\" 2>&1");
  std::filesystem::remove(path);
  EXPECT_EQ(result.substr(0, result.find('\n')), "sRGB IEC61966-2.1 RGB  True") << result;
  const std::string largestError = result.substr(result.find('\n') + 1);
  ASSERT_FALSE(largestError.empty()) << result;
  EXPECT_LE(std::stoi(largestError), 1) << result;
}

}  // namespace
