#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dbt.h>
#include <setupapi.h>
#include <winternl.h> // NTSTATUS, which the HID headers use
extern "C" {
#include <hidsdi.h> // brings hidusage.h and hidpi.h in the order they need
}

namespace talvo_native_tools::windows {

// dwExtraInfo of every key stroke we inject, so that our own hooks can tell them apart.
inline constexpr ULONG_PTR kInjectedByTalvo = 0x54414C56; // "TALV"

} // namespace talvo_native_tools::windows
