// Engine asserts: programmer errors (broken invariants, a dead Ref dereferenced), as distinct
// from configuration faults, which a scene can cause and which are logged and skipped.
// SD_ASSERT is checked in builds that define SD_ASSERTS (debug, sanitizer and RelWithDebInfo
// builds); the default handler logs the failure and aborts. Tests replace the handler.
#pragma once

namespace engine {

struct AssertInfo {
    const char* condition;
    const char* message;
    const char* file;
    int line;
};

using AssertHandler = void (*)(const AssertInfo&);

// Installs a handler (nullptr restores the default) and returns the previous one.
AssertHandler setAssertHandler(AssertHandler handler);
// Reports a failed assert through the current handler. Called by the macros below, and directly
// where an invariant's failure is also worth a report in builds without asserts.
void assertFailed(const AssertInfo& info);

}  // namespace engine

#if defined(SD_ASSERTS)
#define SD_ASSERT(cond, msg)                                                     \
    do {                                                                         \
        if (!(cond)) ::engine::assertFailed({#cond, (msg), __FILE__, __LINE__}); \
    } while (false)
#else
#define SD_ASSERT(cond, msg) \
    do {                     \
    } while (false)
#endif
