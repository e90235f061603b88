// Loads libUEMF into a scope of its own (uemf_calls.h says why).
#include "platform/graph_output/uemf_calls.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace graph::uemf {

// The static is initialised once, even when threads make the first call together. The library is
// never closed, so the pointers stay valid until the program ends.
const Functions& functions() {
  static const Functions loaded = [] {
    Functions f;
    void* lib = dlopen("libuemf.so.0", RTLD_NOW | RTLD_LOCAL);
    const char* missing = lib ? nullptr : dlerror();
#define UEMF_BIND(name)                                                    \
  if (lib && !missing) {                                                   \
    f.name = reinterpret_cast<decltype(f.name)>(dlsym(lib, #name));        \
    if (!f.name) missing = #name;                                          \
  }
    // Binding stops at the first name not found, and that name becomes the message's reason.
    UEMF_FUNCTIONS(UEMF_BIND)
#undef UEMF_BIND
    if (missing) {
      std::fprintf(stderr, "libuemf.so.0 cannot be used: %s\n", missing);
      std::abort();
    }
    return f;
  }();
  return loaded;
}

}  // namespace graph::uemf
