#include "MessageBox.h"

#include <cstdio>

namespace loamgraft {

namespace {

int WriteToStderr(void*, const std::string& text, const std::string& caption, unsigned)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return IDOK;
}

MessageBoxHandler& CurrentHandler()
{
    static MessageBoxHandler handler = WriteToStderr;
    return handler;
}

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler previous = std::move(CurrentHandler());
    CurrentHandler() = handler ? std::move(handler) : MessageBoxHandler(WriteToStderr);
    return previous;
}

int MessageBoxA(void* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    return CurrentHandler()(owner, text, caption, flags);
}

}  // namespace loamgraft
