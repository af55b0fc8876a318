#pragma once

namespace talvo_native_tools::linux_x11 {

// The Windows virtual-key code of an evdev key code, by key position on a US layout (the application
// speaks Windows codes on every platform); 0 for keys without one.
int virtualKeyFromEvdev(int evdevCode);

// The evdev key code of a Windows virtual-key code (the first position carrying it); 0 if none.
int evdevFromVirtualKey(int virtualKey);

} // namespace talvo_native_tools::linux_x11
