// The Win32 backend's event loop: steps posted to it run from the loop, after the handler that
// posted them and in the order posted, also while a dialog or box runs a loop of its own.

#include "platform/win32/Win32Backend.h"

#include "Win32Testing.h"

#include <gtest/gtest.h>

namespace loamgraft::test {
namespace {

TEST(Win32EventLoop, PostedStepsRunInOrderFromTheLoopAlsoUnderABox)
{
    const std::unique_ptr<Backend> backend = CreateWin32Backend(96);
    Backend& loop = *backend;
    std::vector<std::string> log;
    loop.Post([&] {
        log.push_back("A");
        loop.Post([&] { log.push_back("D"); });
    });
    loop.Post([&] {
        log.push_back("B");
        // Runs inside the box's own loop, after D, which was posted first.
        loop.Post([&] {
            log.push_back("in box");
            if (const HWND box = ::FindWindowW(L"#32770", L"Posted"))
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        loop.ShowMessageBox(nullptr, "Waiting", "Posted", MB_OK);
        log.push_back("box answered");
        loop.Post([&] {
            log.push_back("E");
            loop.Quit();
        });
    });
    EXPECT_TRUE(log.empty()) << "a step ran before any loop did";

    // Should a step never come, the loop still ends.
    static Backend* stuck = nullptr;
    stuck = backend.get();
    const UINT_PTR guard = ::SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) {
        if (const HWND box = ::FindWindowW(L"#32770", L"Posted"))
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        stuck->Quit();
    });
    loop.Run();
    ::KillTimer(nullptr, guard);
    stuck = nullptr;

    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "D", "in box", "box answered", "E"}));
}

}  // namespace
}  // namespace loamgraft::test
