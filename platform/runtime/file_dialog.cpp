/*
 * Packs the caller's wishes into a ModalRequest, waits for the answer in waitModal, and changes
 * the name only when one was chosen.
 */
#include "platform/runtime/file_dialog.h"

#include "platform/runtime/backend.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"

namespace rt {

std::vector<std::string> dialogFilters(std::string_view filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The end itself is included, so a text ending in "|" still yields its last, empty part.
  while (start <= filter.size()) {
    std::size_t bar = filter.find('|', start);
    if (bar == std::string_view::npos) bar = filter.size();
    parts.emplace_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::string> out;
  // Parts are taken in pairs, and a description left without a pattern is dropped.
  // "Text|*.txt|All|*.*" gives "Text (*.txt)" and "All (*)".
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    out.push_back(parts[i] + " (" + (parts[i + 1] == "*.*" ? std::string("*") : parts[i + 1]) + ")");
  return out;
}

bool fileDialog(std::string_view title, std::string& name, std::string_view filter, DialogMode mode,
                std::string_view defaultExtension) {
  ModalRequest r;
  r.kind = ModalRequest::Kind::FileDialog;
  r.caption = std::string(title);
  r.text = name;
  r.items = dialogFilters(filter);
  r.save = mode == DialogMode::Save;
  r.mayBeNew = mode != DialogMode::Open;
  r.defaultExtension = std::string(defaultExtension);
  if (Window* w = currentWindow()) r.window = w->id();
  std::string chosen;
  if (waitModal(r, &chosen) == 0 || chosen.empty()) return false;
  name = chosen;
  return true;
}

}  // namespace rt
