/* Script the fake back end of the native plugin from a test: keys, devices and reports go in, what the
 * plugin typed, pasted and wrote comes out. The test links this library; the fake plugin library links it
 * too, so both reach the same back end. Call everything on the host's platform (UI) thread. */
#ifndef TALVO_FAKE_NATIVE_H
#define TALVO_FAKE_NATIVE_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define TALVO_FAKE_EXPORT __declspec(dllexport)
#else
#define TALVO_FAKE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Forgets devices and the log; operations succeed again. */
TALVO_FAKE_EXPORT void talvo_fake_native_reset(void);
/* A stroke of a Windows virtual key, seen by every installed keyboard hook. */
TALVO_FAKE_EXPORT void talvo_fake_native_key(int32_t virtual_key, int down);
TALVO_FAKE_EXPORT void talvo_fake_native_add_device(uint16_t vendor_id, uint16_t product_id);
/* Removes the first device with these IDs. */
TALVO_FAKE_EXPORT void talvo_fake_native_remove_device(uint16_t vendor_id, uint16_t product_id);
/* An input report (report ID first) from the device, to every report listener of it. */
TALVO_FAKE_EXPORT void talvo_fake_native_send_report(uint16_t vendor_id, uint16_t product_id, const uint8_t* bytes,
                                                     size_t size);
/* The window reported as focused (0: cannot be told). */
TALVO_FAKE_EXPORT void talvo_fake_native_set_active_window(int64_t window);
/* Whether typing, pasting and writing reports succeed. */
TALVO_FAKE_EXPORT void talvo_fake_native_set_operations_succeed(int succeed);
/* What the plugin did, in order: "type <text>", "paste <text>", "send <vendor>:<product> <bytes...>", ... */
TALVO_FAKE_EXPORT size_t talvo_fake_native_log_size(void);
TALVO_FAKE_EXPORT const char* talvo_fake_native_log_entry(size_t index);

#ifdef __cplusplus
}
#endif

#endif
