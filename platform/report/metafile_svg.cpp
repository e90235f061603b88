#include "platform/report/metafile_svg.h"

#include <dlfcn.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <regex>
#include <utility>

namespace report {

namespace {
// libwmf keeps state of its own behind its API: one conversion at a time.
std::mutex gLibwmf;

uint16_t word(std::string_view b, std::size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// libwmf is loaded apart, its symbols bound to itself first: libUEMF, which
// writes our metafiles, exports a wmf_free of its own, and with both in the
// process's one namespace libwmf's calls would reach the wrong one.
struct Libwmf {
  decltype(&wmf_api_create) api_create = nullptr;
  decltype(&wmf_api_destroy) api_destroy = nullptr;
  decltype(&wmf_mem_open) mem_open = nullptr;
  decltype(&wmf_scan) scan = nullptr;
  decltype(&wmf_display_size) display_size = nullptr;
  decltype(&wmf_play) play = nullptr;
  decltype(&wmf_stream_create) stream_create = nullptr;
  decltype(&wmf_stream_destroy) stream_destroy = nullptr;
  decltype(&wmf_free) free = nullptr;
  decltype(&wmf_svg_function) svg_function = nullptr;
  bool loaded = false;
};

template <class F>
bool bind(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

const Libwmf& libwmf() {
  static const Libwmf l = [] {
    Libwmf w;
    void* lib = dlopen("libwmf-0.2.so.7", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!lib) return w;
    w.loaded = bind(lib, "wmf_api_create", w.api_create) && bind(lib, "wmf_api_destroy", w.api_destroy) &&
               bind(lib, "wmf_mem_open", w.mem_open) && bind(lib, "wmf_scan", w.scan) &&
               bind(lib, "wmf_display_size", w.display_size) && bind(lib, "wmf_play", w.play) &&
               bind(lib, "wmf_stream_create", w.stream_create) &&
               bind(lib, "wmf_stream_destroy", w.stream_destroy) && bind(lib, "wmf_free", w.free) &&
               bind(lib, "wmf_svg_function", w.svg_function);
    return w;
  }();
  return l;
}
}  // namespace

bool isMetafile(std::string_view b) {
  if (b.size() >= 22 && b.substr(0, 4) == std::string_view("\xd7\xcd\xc6\x9a", 4)) return true;
  // A metafile without the placeable header: its type (1 memory, 2 disk),
  // a header of 9 words and version 0x0100 or 0x0300.
  return b.size() >= 18 && (word(b, 0) == 1 || word(b, 0) == 2) && word(b, 2) == 9 &&
         (word(b, 4) == 0x0100 || word(b, 4) == 0x0300);
}

std::string metafileSvg(std::string_view wmf) {
  if (!isMetafile(wmf)) return {};
  const Libwmf& w = libwmf();
  if (!w.loaded) return {};
  std::lock_guard guard(gLibwmf);
  wmfAPI_Options options;
  std::memset(&options, 0, sizeof options);
  options.function = w.svg_function;
  wmfAPI* api = nullptr;
  unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (w.api_create(&api, flags, &options) != wmf_E_None) {
    if (api) w.api_destroy(api);
    return {};
  }
  std::string input(wmf);  // libwmf takes the buffer non-const, though it only reads it
  std::string svg;
  wmfD_Rect bbox;
  if (w.mem_open(api, reinterpret_cast<unsigned char*>(input.data()), static_cast<long>(input.size())) ==
          wmf_E_None &&
      w.scan(api, 0, &bbox) == wmf_E_None) {
    wmf_svg_t* out = WMF_SVG_GetData(api);
    out->out = w.stream_create(api, nullptr);  // to memory
    out->Description = const_cast<char*>("graph");
    out->bbox = bbox;
    unsigned int width = 0, height = 0;
    w.display_size(api, &width, &height, 72, 72);
    out->width = width;
    out->height = height;
    wmf_error_t played = w.play(api, 0, &bbox);
    char* text = nullptr;
    unsigned long length = 0;
    w.stream_destroy(api, out->out, &text, &length);
    if (played == wmf_E_None && text) svg.assign(text, length);
    if (text) w.free(api, text);  // the library's memory, kept in its own list
  }
  w.api_destroy(api);
  // libwmf writes its polylines without a fill, which SVG takes for black:
  // a polyline has no inside.
  static const std::regex polyline("(<polyline[^>]*style=\")");
  svg = std::regex_replace(svg, polyline, "$1fill:none; ");
  // libwmf names the PostScript standard fonts. Our metafiles are drawn in
  // the DejaVu families (as the backend maps every font) and place each
  // character where that font put it, so their text is shown in DejaVu
  // again; those are TrueType fonts, which a PDF printout embeds as text.
  static const std::pair<std::regex, const char*> twins[] = {
      {std::regex("font-family:[^;\"]*(Helvetica|Arial)[^;\"]*"), "font-family:DejaVu Sans"},
      {std::regex("font-family:[^;\"]*Times[^;\"]*"), "font-family:DejaVu Serif"},
      {std::regex("font-family:[^;\"]*Courier[^;\"]*"), "font-family:DejaVu Sans Mono"},
  };
  for (const auto& [from, to] : twins) svg = std::regex_replace(svg, from, to);
  return svg;
}

}  // namespace report
