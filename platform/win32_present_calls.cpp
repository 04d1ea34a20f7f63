// The system's operations that show frames, looked up once.
#include "platform/win32_window.h"

namespace platform::win32 {

namespace {

template <typename Operation>
Operation user32As(const char* name) {
    return reinterpret_cast<Operation>(reinterpret_cast<void*>(user32Operation(name)));
}

}  // namespace

const PresentCalls& systemPresentCalls() {
    static const PresentCalls calls = {
        user32As<decltype(PresentCalls::updateLayeredWindow)>("UpdateLayeredWindow"),
        user32As<decltype(PresentCalls::updateLayeredWindowIndirect)>("UpdateLayeredWindowIndirect"),
        StretchDIBits,
    };
    return calls;
}

}  // namespace platform::win32
