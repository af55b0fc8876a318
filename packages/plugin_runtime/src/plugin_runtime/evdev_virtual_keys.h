#pragma once

namespace plugin_runtime {

// The Windows virtual-key code of an evdev key code, by key position on a US layout (the application
// speaks Windows codes on every platform); 0 for keys without one. Shared by the plugin's X11 key source
// and the application's own key events, so a key seen by both paths is one physical key.
int virtualKeyFromEvdev(int evdevCode);

} // namespace plugin_runtime
