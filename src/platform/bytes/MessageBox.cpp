/*
 * Looks up the handler at each call, so changed services count from the next message; the stderr
 * fallback ignores owner and flags and answers IDOK without waiting.
 */
#include "MessageBox.h"
#include "Services.h"

#include <cstdio>

namespace loamgraft {

namespace {

int WriteToStderr(void*, const std::string& text, const std::string& caption, unsigned)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return IDOK;
}

}  // namespace

int MessageBoxA(void* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    const MessageBoxHandler& handler = CurrentServices().messageBox;
    return handler ? handler(owner, text, caption, flags) : WriteToStderr(owner, text, caption, flags);
}

}  // namespace loamgraft
