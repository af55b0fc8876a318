#pragma once

#include <QString>

#include <stdexcept>

namespace talvo {

// The start-at-login entry could not be written or removed; the text says where and why.
class AutostartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starting Talvo with the user's session, hidden to the tray: an XDG autostart entry on Linux, the per-user
// Run key on Windows. The entry itself is the truth; nothing else is stored.
class Autostart {
public:
    // The command-line option that starts Talvo without showing its window.
    static inline const QString kBackgroundOption = QStringLiteral("--background");

    static bool enabled();
    // Throws AutostartError; nothing changes then.
    static void setEnabled(bool on);

    // The command the entry runs: the packaged desktop file's program when Talvo is installed, else this
    // program, with the background option.
    static QString command();
#if !defined(_WIN32)
    // $XDG_CONFIG_HOME/autostart/<application id>.desktop
    static QString entryPath();
#endif
};

} // namespace talvo
