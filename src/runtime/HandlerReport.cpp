// The forms runtime's report of a run-time error that a handler left unhandled.
#include "HandlerReport.h"

#include <cstdio>
#include <string>

#include "RuntimeError.h"

namespace lightstring {

bool runHandler(std::string_view handlerName, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const RuntimeError& error) {
    const std::string name(handlerName);
    std::fprintf(stderr, "lightstring: run-time error %d (%s) in %s\n", error.number(),
                 error.what(), name.c_str());
    std::fflush(stderr);
    return false;
  }
}

}  // namespace lightstring
