// make_sample_data FOLDER [TEXTS]: creates the demo's four recipe files in
// FOLDER from the sample texts (default: the sampledata of the program's
// resources, else of the source tree) when FOLDER holds none of them.
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/sample_data.h"
#include "platform/files/keyed_file.h"
#include "platform/runtime/resources.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_sample_data FOLDER [SAMPLE-TEXT-FOLDER]\n");
    return 2;
  }
  std::filesystem::path texts;
  if (argc == 3) {
    texts = argv[2];
  } else {
    texts = rt::resourcePath("sampledata");
    if (!std::filesystem::exists(texts))
      texts = std::filesystem::path(DEMO_SOURCE_DIR) / "resources" / "sampledata";
  }
  files::setDataFolder(argv[1]);
  std::string report;
  bool ok = MakeSampleData(texts, report);
  std::fprintf(ok ? stdout : stderr, "make_sample_data: %s\n", report.c_str());
  return ok ? 0 : 1;
}
