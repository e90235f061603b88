/*
 * Passes the formats to the current backend; without one, nothing happens.
 */
#include "platform/runtime/clipboard.h"

#include "platform/runtime/backend.h"

namespace rt {

void setClipboard(std::vector<ClipboardFormat> formats) {
  if (Backend* b = backend()) b->clipboard(formats);
}

}  // namespace rt
