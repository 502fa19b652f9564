/*
 * Routes failed asserts to one replaceable process-wide handler, which starts as one that logs and
 * aborts.
 */
#include "platform/core/Assert.h"

#include "platform/core/Log.h"

#include <cstdlib>

namespace engine {
namespace {

void defaultHandler(const AssertInfo& info) {
    log::error("assert: ", info.file, ":", info.line, ": ", info.condition, ": ", info.message);
    std::abort();
}

AssertHandler g_handler = &defaultHandler;

}  // namespace

AssertHandler setAssertHandler(AssertHandler handler) {
    AssertHandler previous = g_handler;
    // Null selects the default, so assertFailed can call the pointer unchecked.
    g_handler = handler ? handler : &defaultHandler;
    return previous;
}

void assertFailed(const AssertInfo& info) {
    g_handler(info);
}

}  // namespace engine
