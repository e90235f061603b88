/*
 * Refuses both picture outputs by recording a driver error with ENOTSUP, which the caller then
 * reports.
 */
#include "platform/graph/graph_output.h"

#include <cerrno>
#include <string>

#include "platform/files/keyed_file.h"
#include "platform/graph/graph_model.h"

namespace graph {

namespace {
bool notAvailable(const std::string& what) {
  files::setError(files::ERR_DRIVER, ENOTSUP, what + " is not available");
  return false;
}
}  // namespace

bool putOut(int mode, const GraphModel& model, const rt::Window&, int) {
  switch (mode) {
    case DRAW_CLIPBOARD: return notAvailable("Copying a graph to the clipboard");
    case DRAW_FILE: return notAvailable("Writing " + model.live().imageFile);
  }
  // Any other mode counts as success and leaves the last error as it was.
  return true;
}

}  // namespace graph
